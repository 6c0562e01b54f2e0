#include "kommando.h"

#include "data_files.h"
#include "runtime/picture.h"
#include "runtime/scene_sounds.h"
#include "runtime/seam.h"
#include "runtime/state.h"

#include <cstdio>

kommando::kommando() { cue_played = 0; }

void kommando::audio()
{
    load_scene_sounds("opening");
    sample_chunk = scene_sound(sample_path);
    paras_chunk = scene_sound(paras_path);
    // On purpose the only message: the first sound is the demo's music; the
    // second, a cue, fails without a word and its cue plays nothing. The
    // text is the one SDL gave when the first failed, before the second's.
    if (!sample_chunk)
        printf("Mix_LoadWAV: %s\n", scene_sound_error(sample_path));
    play_chunk(sample_chunk);
}

// The scene clock starts after the loading, so however long it takes the
// first frame is drawn at a scene clock close to 0.
void kommando::loadplay_audio()
{
    lataa_kuvat();
    restart();
}

// What the scene's first frame finds: its clock at 0, the hat's window 0 x 0
// (the hat is not drawn), the cue to come. In a run static storage has left
// the window and the cue so; a tool drawing the first frame again needs this.
void kommando::restart()
{
    start_ticks = ticks();
    src_rect.w = src_rect.h = 0;
    cue_played = 0;
}

SDL_Surface* kommando::replace_cross(SDL_Surface* picture)
{
    SDL_Surface* held = cross_image;
    cross_image = picture;
    return held;
}

void kommando::free_pictures()
{
    SDL_FreeSurface(cross_image);
    SDL_FreeSurface(zipper_image);
    SDL_FreeSurface(hat_image);
    cross_image = zipper_image = hat_image = NULL;
}

void kommando::free_sounds()
{
    free_scene_sounds("opening");
    sample_chunk = paras_chunk = NULL;
}

void kommando::free_loaded()
{
    free_pictures();
    free_sounds();
}

void kommando::lataa_kuvat()
{
    cross_image = load_display_picture(cross_path);
    zipper_image = load_display_picture(zipper_path);
    if (zipper_image)
        SDL_SetColorKey(zipper_image, SDL_SRCCOLORKEY, SDL_MapRGB(zipper_image->format, 255, 255, 255));
    hat_image = load_display_picture(pitkahatti_path);
}

void kommando::piirra()
{
    SDL_FillRect(screen, NULL, 0);
    flip_y();
}

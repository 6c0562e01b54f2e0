#include "kommando.h"

#include "data_files.h"
#include "runtime/picture.h"
#include "runtime/seam.h"
#include "runtime/sound.h"
#include "runtime/state.h"

#include <cstdio>
#include <string>

kommando::kommando() { cue_played = 0; }

void kommando::audio()
{
    sample_chunk = load_sound(sample_path);
    // Kept before the second load, which would put its own text in its place
    // when it fails too.
    std::string sample_error = sample_chunk ? "" : SDL_GetError();
    paras_chunk = load_sound(paras_path);
    if (!sample_chunk)
        printf("Mix_LoadWAV: %s\n", sample_error.c_str());
    play_chunk(sample_chunk);
}

// The scene clock starts after the loading, so however long it takes the
// first frame is drawn at a scene clock close to 0.
void kommando::loadplay_audio()
{
    lataa_kuvat();
    start_ticks = ticks();
}

// loaded_surface was freed right after its conversion.
void kommando::free_loaded()
{
    SDL_FreeSurface(cross_image);
    SDL_FreeSurface(zipper_image);
    SDL_FreeSurface(hat_image);
    Mix_FreeChunk(sample_chunk);
    Mix_FreeChunk(paras_chunk);
}

void kommando::lataa_kuvat()
{
    loaded_surface = load_picture(cross_path);
    cross_image = display_copy(cross_path, loaded_surface);
    SDL_FreeSurface(loaded_surface);

    loaded_surface = load_picture(zipper_path);
    zipper_image = display_copy(zipper_path, loaded_surface);
    SDL_FreeSurface(loaded_surface);
    if (zipper_image)
        SDL_SetColorKey(zipper_image, SDL_SRCCOLORKEY, SDL_MapRGB(zipper_image->format, 255, 255, 255));

    loaded_surface = load_picture(pitkahatti_path);
    hat_image = display_copy(pitkahatti_path, loaded_surface);
    SDL_FreeSurface(loaded_surface);
}

void kommando::piirra()
{
    SDL_FillRect(screen, NULL, 0);
    flip_y();
}

// The opening scene: its two sounds, its three pictures and its effect.
//
// audio() loads both sounds at start-up and starts the first. On the scene's
// first frame loadplay_audio() loads the pictures and restart()s the scene:
// its clock from the current reading, the state its first frame finds.
// piirra() draws a frame: the long hat picture wobbling and scrolling, the
// cross and its mirror image rising and splitting apart, the zipper uncovered
// beneath them, and the second sound once, 2.5 s into the scene.
//
// For the tools: replace_cross() puts a picture of the screen's format in
// place of the cross and hands back the one it held, the caller's to free;
// free_pictures() and free_sounds() free what the scene holds and leave null
// (its sounds are held for it by runtime/scene_sounds.h).
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

class kommando {
public:
    kommando();
    void audio();
    void loadplay_audio();
    void lataa_kuvat();
    void restart();
    void piirra();
    void flip_y();
    SDL_Surface* replace_cross(SDL_Surface* picture);
    void free_pictures();
    void free_sounds();
    void free_loaded(); // both, for a fresh start in the process

    Sint32 start_ticks;
    Mix_Chunk* sample_chunk;
    Mix_Chunk* paras_chunk;
    SDL_Rect dest_rect;
    SDL_Rect src_rect; // its size is set at the end of a frame, used by the next
    SDL_Surface* cross_image;
    SDL_Surface* zipper_image;
    SDL_Surface* hat_image;
    Sint32 cue_played;
};

extern kommando Kommando;
extern int temppeli; // 1 once the opening scene has loaded its pictures

// The scene table's entry: nothing for the first two seconds, then the
// scene, until the clock passes its end; and its reset (free_loaded(), then
// Kommando as start-up left it, temppeli 0).
void skene1();
void reset_opening();
// The scene's start, at start-up: its pictures to load, Kommando.audio().
void start_opening();

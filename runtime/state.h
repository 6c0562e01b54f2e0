// The program's shared state: the globals that more than one part touches,
// and InitStuff, which starts SDL, the video mode and the audio device.
#pragma once

#include <SDL.h>

#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "text/font.h"

extern SDL_Event event;
extern Uint8* pressed_key;
extern bool running;
extern SDL_Surface* screen;
extern Uint32 video_flags; // SDL_SetVideoMode's flags; the entry may drop SDL_FULLSCREEN
extern int temppeli; // 1 once the opening scene has loaded its pictures
extern int skene;    // 0 opening scene, 1 second scene, 2 timeline over

extern kommando Kommando;
extern font Font;
extern pissapaska Pissapaska;

void InitStuff();

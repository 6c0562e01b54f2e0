// The loop's shared state: the globals that the start-up, the frame loop and
// the scenes all touch; InitStuff, which starts SDL, the video mode and the
// audio device; and Events, the loop's input poll. Knows no scene: the
// scene table (scene_table.h) ties the scenes to the loop. The Finnish names
// are explained in docs/architecture.md.
#pragma once

#include <SDL.h>

extern SDL_Event event;
extern Uint8* pressed_key;
extern bool running;
extern SDL_Surface* screen;
extern Uint32 video_flags; // SDL_SetVideoMode's flags; the entry may drop SDL_FULLSCREEN
extern int skene;          // the scene table's row playing; scene_count once the timeline is over

void InitStuff();
void Events();

// Asks the frame loop to stop after the frame being drawn: it presents that
// frame and ends, as on Escape.
void end_run();

// The globals above as static construction leaves them at the start of the
// process. SDL itself is not touched.
void state_back_to_start();

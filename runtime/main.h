// The demo's main function, its input poll and the scene table's entries.
#pragma once

int SDL_main(int argc, char* argv[]);
void Events();

void skene1(); // scenes/opening/skene1.cpp
void skene2(); // scenes/second/skene2.cpp

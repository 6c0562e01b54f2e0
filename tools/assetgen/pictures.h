// The demo's pictures, each drawn by its own file.
#pragma once
#include "canvas.h"

// Geometry shared by the opening scene's pictures: the emblem's half width is
// also where the zipper's teeth run (its column CROSS_W is the screen centre).
constexpr int CROSS_W = 230;
constexpr int CROSS_H = 420;

Image draw_font_strip();  // font.png
Image draw_cross();       // data/cross.png
Image draw_zipper();      // data/zipper.png
Image draw_hat();         // data/pitkahatti.png
Image draw_temple();      // data/tausta.png
Image draw_demon();       // data/satan.png
Image draw_icon();        // the desktop icon, 64x64: the demon's face

// The demo's pictures, each drawn by its own file, named as the program names
// the picture (data_files.h has the glossary: pitkahatti the long hat, tausta
// the background temple, satan the hidden demon).
#pragma once
#include "canvas.h"

// Geometry shared by the opening scene's pictures: the emblem's half width is
// also where the zipper's teeth run (its column CROSS_W is the screen centre).
constexpr int CROSS_W = 230;
constexpr int CROSS_H = 420;

Image draw_font_strip();  // font_path
Image draw_cross();       // cross_path
Image draw_zipper();      // zipper_path
Image draw_pitkahatti();  // pitkahatti_path
Image draw_tausta();      // tausta_path
Image draw_satan();       // satan_path
// The icon, size x size (the desktop's and the page's: 64): the demon's face from satan.
Image draw_icon(int size = 64);

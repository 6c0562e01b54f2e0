// What the pictures' sources share. Each picture is drawn by its own file,
// named as the program names the picture (data_files.h has the glossary:
// pitkahatti the long hat, tausta the background temple, satan the hidden
// demon), and registered there by its path (generators.h).
#pragma once
#include "canvas.h"

// Geometry shared by the opening scene's pictures: the emblem's half width is
// also where the zipper's teeth run (its column CROSS_W is the screen centre).
constexpr int CROSS_W = 230;
constexpr int CROSS_H = 420;

Image draw_satan(); // satan_path, which the icon is made from
// The icon, size x size (the desktop's and the page's: 64): the demon's face from satan.
Image draw_icon(int size = 64);

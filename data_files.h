// The demo's eight data files, by their paths relative to the working
// directory it is played from: the one place each path is spelled. The
// program, the tools and the tests use the names below; CMake (DEMO_DATA_FILES
// in the top CMakeLists.txt), the scripts (tools/data_files.sh) and the web
// page read the quoted paths, so keep one `const char NAME[] = "PATH";` to a
// line.
//
// What each file is (docs/architecture.md translates the Finnish names):
//   font        the font strip: a 27-row slot for each letter, a at the top
//   cross       the left half of the emblem, mirrored and split apart
//   zipper      the zipper uncovered behind the hat; its white is clear
//   pitkahatti  the tall hat picture that wobbles and scrolls
//   tausta      the background, a temple: revealed by circles and a square
//   satan       the hidden demon picture the background dissolves into
//   sample      the first sound, started with the program
//   paras       the second sound, cued in the opening scene
#pragma once

const char font_path[] = "font.png";
const char cross_path[] = "data/cross.png";
const char zipper_path[] = "data/zipper.png";
const char pitkahatti_path[] = "data/pitkahatti.png";
const char tausta_path[] = "data/tausta.png";
const char satan_path[] = "data/satan.png";
const char sample_path[] = "data/sample.ogg";
const char paras_path[] = "data/paras.ogg";

// All of them, in the order above.
const char* const data_files[] = {font_path,  cross_path, zipper_path, pitkahatti_path,
                                  tausta_path, satan_path, sample_path, paras_path};

// The program: what ties the runtime, the font and the scenes together, for
// the tools and tests that run it. The Finnish names (Kommando, Pissapaska,
// skene, piirra, ...) are explained in docs/architecture.md.
#pragma once

// Start-up, the frame loop over the scene table, shutdown. Returns 0 at every
// end of a run, 1 when there is no video mode.
int SDL_main(int argc, char* argv[]);

// Rendered into Font's word surfaces at start-up and kept, never shown.
extern const char* const start_words[7];
void render_start_words();

// Every global and the font's and scenes' objects as static construction left
// them at the start of the process: every byte zero, then the constructors
// (Font's decodes "font.png" from the working directory again; each scene's
// object is put back by its row's reset). The
// pictures, sound chunks and words the objects hold are freed first, so that
// runs made one after another in a process do not pile them up: whatever of
// a run is still needed (its sound chunks) must be used before. SDL must not
// be playing what is freed: call it between runs, after SDL_main returned.
void back_to_start();

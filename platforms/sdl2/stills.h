#pragma once

// A still could not be written (said on standard error); the run ended there.
extern bool stills_failed;

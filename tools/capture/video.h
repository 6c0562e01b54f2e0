// The MP4 output, made by the ffmpeg program: the frames are piped into it
// raw and encoded as H.264; once the run is over and its sound track known,
// a second call muxes the track in as AAC, copying the video.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>

// The ffmpeg program's path, found on PATH; empty when it is not there.
std::string find_ffmpeg();

struct video_pipe {
    FILE* to_ffmpeg = NULL;
};

bool video_open(video_pipe& v, const std::string& ffmpeg, const std::string& video_path,
                std::string& error);
bool video_frame(video_pipe& v, SDL_Surface* screen, std::string& error);
bool video_close(video_pipe& v, std::string& error);

bool video_mux(const std::string& ffmpeg, const std::string& video_path, const std::string& wav_path,
               const std::string& out_path, std::string& error);

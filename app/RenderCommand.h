#pragma once
#include <cstdio>

// Exit codes of the render command.
constexpr int RENDER_EXIT_OK = 0;
constexpr int RENDER_EXIT_FAILED = 1;     // the engine could not run
constexpr int RENDER_EXIT_BAD_INPUT = 2;  // usage, input or output at fault

// quavrion-render [--by-channel] [--rate 44100|22050] [--mono] [--seconds S] INPUT OUTPUT.wav
// Renders a song file or a Standard MIDI File to a 16-bit PCM WAV file.
// Progress goes to `messages` for renders that take longer than a second; a
// failure is one line there and leaves no output file behind.
int RunRenderCommand(int argc, const char* const* argv, FILE* messages);

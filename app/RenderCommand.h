#pragma once
#include <cstdio>
#include <string>

// Exit codes of the render command.
constexpr int RENDER_EXIT_OK = 0;
constexpr int RENDER_EXIT_FAILED = 1;     // the engine could not run
constexpr int RENDER_EXIT_BAD_INPUT = 2;  // usage, input or output at fault

// quavrion-render [--by-channel | --gm] [--rate 44100|22050] [--mono] [--seconds S] [--threads N] INPUT OUTPUT.wav
// Renders a song file or a Standard MIDI File to a 16-bit PCM WAV file,
// written as it renders; the channel strips render on N threads (by default
// one per processor, at most 16), which gives the same file as one.
// With --stems FOLDER INPUT: one WAV per channel that has notes, into FOLDER
// (see CStemExport), "mine-03-Bass.wav" for track 3 "Bass" of mine.song.
// Progress goes to `messages` for renders that take longer than a second; a
// failure is one line there and leaves no output file behind.
int RunRenderCommand(int argc, const char* const* argv, FILE* messages);

// The first demo song, in the program's "songs" folder.
constexpr const char* kFirstDemoSong = "demo.song";

// For a start without a display: renders the first demo song to `output`
// (44100 Hz stereo) and says on `messages` where it went. An exit code as above.
int RenderFirstDemoSong(const std::string& output, FILE* messages);

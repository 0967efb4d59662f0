#pragma once
#include <cstddef>

// State that every layer of the program may read: where the program lives,
// the current song's path and the channel the user is working on.
constexpr size_t kMaxPath = 260;  // bytes, terminator included

// The directory that holds the executable, without a trailing '/'.
extern char g_ProgramDir[kMaxPath];
// Full path of the song last loaded or saved.
extern char g_SongPath[kMaxPath];
// 0..15: the channel the instrument, mixer and editing operations act on.
// Main thread only.
extern int g_CurrentChannel;

// Sets g_ProgramDir from the executable's own path (/proc/self/exe); false
// when it cannot be found or does not fit.
bool InitProgramDir();
// Sets g_ProgramDir to the folder part of a path (cut at the last '/'); false,
// leaving it unchanged, when the folder does not fit.
bool SetProgramDirFromPath(const char* executablePath);
// Sets g_ProgramDir to a folder (without its trailing '/'); false, leaving it
// unchanged, when the folder is empty or does not fit.
bool SetProgramDir(const char* folder);

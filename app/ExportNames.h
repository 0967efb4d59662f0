#pragma once
#include <string>

// Names of the files an export writes.

// The song's name from its path: "songs/mine.song" -> "mine".
std::string SongTitle(const std::string& path);

// A stem's file name: the song's title, the channel's number 1..16 in two
// digits and the track's name ("mine-03-Bass.wav"); an unnamed track is
// named after its instrument ("Drums", "Synth", ...). Characters that a
// file name cannot hold on common systems, path separators among them,
// become '_', so a track name never leads the file out of the folder.
std::string StemFileName(const std::string& title, int channel, const std::string& trackName, int instrumentType);

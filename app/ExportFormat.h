#pragma once
#include <string>

#include "platform/SoundFileWriter.h"

// What an audio export writes: the file type, its samples, its rate and the
// level it is brought to. The default is the engine's own 16-bit WAV, whose
// bytes every other choice leaves alone.
enum class ExportContainer { Wav, Flac, Ogg, Mp3 };
enum class ExportBits { Pcm16, Pcm24, Float32 };

struct ExportFormat {
  ExportContainer container = ExportContainer::Wav;
  ExportBits bits = ExportBits::Pcm16;
  // Output frames a second. The engine renders at 44100 (or 22050, its
  // other own rate); 48000, 88200 and 96000 are converted from 44100.
  int rate = 44100;
  double quality = 0.6;  // Ogg Vorbis and MP3, 0..1 (the best)
  bool normalize = false;         // the peak to -1 dBFS
  bool loudness = false;          // the integrated loudness to loudnessLufs
  double loudnessLufs = -14.0;    // (never letting the peak above -1 dBFS)

  // The engine's 16-bit WAV as it comes, with no conversion at all.
  bool IsEngineWav() const;
  bool Resamples() const { return rate != 44100 && rate != 22050; }
  int EngineRate() const { return rate == 22050 ? 22050 : 44100; }
  const char* Extension() const;  // ".flac"
  SoundFileType FileType() const;
  // Why the installed libraries cannot write it, or empty.
  std::string Problem() const;
};

// The container a file name asks for by its extension, without regard to
// case; false for any other ending.
bool ContainerForPath(const std::string& path, ExportContainer* container);
bool IsExportRate(int rate);
// "16", "24" or "32f".
bool ParseExportBits(const char* text, ExportBits* bits);
// The peak that --normalize aims at: -1 dBFS.
constexpr double kNormalizePeakDb = -1.0;

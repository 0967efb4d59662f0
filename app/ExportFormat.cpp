/*
 * Answers what a chosen export format means for the rest of the export: whether the engine's WAV
 * will do as it is, which extension and file type it gets, and why it cannot be written. The
 * remaining functions turn a file name or an option's text into format values. They write their
 * result only on success, so a caller's default survives a false return.
 */
#include "app/ExportFormat.h"

#include <strings.h>

#include <cstring>

bool ExportFormat::IsEngineWav() const {
  // A rate of 22050 passes as well, being one the engine renders itself. Any level change rules
  // the direct path out, even for 16-bit WAV.
  return container == ExportContainer::Wav && bits == ExportBits::Pcm16 && !Resamples() && !normalize && !loudness;
}

const char* ExportFormat::Extension() const {
  switch (container) {
    case ExportContainer::Flac:
      return ".flac";
    case ExportContainer::Ogg:
      return ".ogg";
    case ExportContainer::Mp3:
      return ".mp3";
    case ExportContainer::Wav:
      break;
  }
  return ".wav";
}

SoundFileType ExportFormat::FileType() const {
  switch (container) {
    case ExportContainer::Flac:
      // Float32 lands on Flac24 here, so Problem has to refuse that pair by itself.
      return bits == ExportBits::Pcm16 ? SoundFileType::Flac16 : SoundFileType::Flac24;
    case ExportContainer::Ogg:
      return SoundFileType::OggVorbis;
    case ExportContainer::Mp3:
      return SoundFileType::Mp3;
    case ExportContainer::Wav:
      break;
  }
  return bits == ExportBits::Pcm16 ? SoundFileType::Wav16
                                   : bits == ExportBits::Pcm24 ? SoundFileType::Wav24 : SoundFileType::WavFloat;
}

std::string ExportFormat::Problem() const {
  // Tested on the fields before FileType is asked, since the mapped type no longer shows that
  // float was wanted.
  if (container == ExportContainer::Flac && bits == ExportBits::Float32) return "FLAC holds 16 or 24 bits, not float";
  if (!IsExportRate(rate)) return "the rate must be 22050, 44100, 48000, 88200 or 96000";
  if (!CSoundFileWriter::Supports(FileType()))
    return container == ExportContainer::Mp3 ? "the installed libsndfile cannot write MP3"
                                             : "the installed libsndfile cannot write this format";
  return std::string();
}

bool ContainerForPath(const std::string& path, ExportContainer* container) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "my.songs/mine" has its dot at 2 and its
  // slash at 8, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const char* ext = path.c_str() + dot;
  struct Known {
    const char* ext;
    ExportContainer container;
  };
  static const Known kKnown[] = {{".wav", ExportContainer::Wav},
                                 {".flac", ExportContainer::Flac},
                                 {".ogg", ExportContainer::Ogg},
                                 {".mp3", ExportContainer::Mp3}};
  for (const Known& k : kKnown) {
    // The whole ending must match: "mix.WAV" is a WAV, while "mix.wav.bak" ends in ".bak" and is
    // refused.
    if (strcasecmp(ext, k.ext) == 0) {
      *container = k.container;
      return true;
    }
  }
  return false;
}

bool IsExportRate(int rate) {
  return rate == 22050 || rate == 44100 || rate == 48000 || rate == 88200 || rate == 96000;
}

bool ParseExportBits(const char* text, ExportBits* bits) {
  if (!text) return false;
  // Matched exactly and with regard to case, so "32F" or "24 " is refused.
  if (std::strcmp(text, "16") == 0) {
    *bits = ExportBits::Pcm16;
  } else if (std::strcmp(text, "24") == 0) {
    *bits = ExportBits::Pcm24;
  } else if (std::strcmp(text, "32f") == 0) {
    *bits = ExportBits::Float32;
  } else {
    return false;
  }
  return true;
}

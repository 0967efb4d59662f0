/*
 * Keeps one chooser callback for the whole program in an atomic pointer and forwards requests for
 * a sample path to it.
 */
#include "instruments/SampleFileDialog.h"

#include <atomic>

const char kSampleFileFilter[] =
    "Sound Files (wav aiff flac ogg mp3)\0"
    "*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac;*.ogg;*.oga;*.opus;*.mp3\0";

namespace {
std::atomic<SampleFileChooser> g_Chooser{nullptr};
}

void SetSampleFileChooser(SampleFileChooser chooser) { g_Chooser.store(chooser, std::memory_order_relaxed); }

bool ChooseSampleFile(const char* title, const char* extension, char* path, size_t size) {
  SampleFileChooser chooser = g_Chooser.load(std::memory_order_relaxed);
  // Without a chooser, or with a zero size, `path` stays unwritten.
  return chooser && size > 0 && chooser(title, extension, path, size);
}

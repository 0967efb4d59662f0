// Hostile song files played as the renderer plays them: the song is loaded
// into the real engine and played for a few hundred blocks, replaying its
// controller points into every instrument and effect through the event list,
// and a short song runs on into its tail until the tail detection ends it.
// Input: [format selector][song file ...]
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFile.h"
#include "app/ChannelSlotTable.h"
#include "app/SongRenderer.h"
#include "audio/AudioEngine.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
// Songs longer than this are played for a fixed second instead, so that one
// input never takes long: about 200 blocks at 44100 Hz.
constexpr int64_t kLongestPlayedMs = 3000;

// The song's last note end, in ms, as loading the file gives it.
int64_t SongLengthMs(const char* path) {
  g_Transport.ApplyStartupDefaults();
  midi.AllocateTracks(g_Transport.m_TicksPerStep);
  CChannelSlotTable slots;
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, slots, nullptr);
  int64_t end = -1;
  if (song.LoadSongFromPath(path)) {
    end = 0;
    for (int t = 0; t < kTrackCount; ++t)
      for (int i = 0; i < midi.NoteCount(t); ++i)
        end = std::max<int64_t>(end, int64_t{midi.Note(t, i)->m_Start} + midi.Note(t, i)->m_Length);
  }
  slots.RemoveAllInstruments();
  slots.RemoveAllEffects();
  midi.ClearAll();
  return end;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  CFuzzFile input(data + 1, size - 1, "input.song");
  if (!input.Path()) return 0;
  const int64_t length = SongLengthMs(input.Path());
  if (length < 0) return 0;  // the loader refused it: SongFileFuzz covers that
  RenderOptions options;
  options.input = input.Path();
  options.sampleRate = (data[0] & 1) ? 22050 : 44100;
  options.stereo = (data[0] & 2) == 0;
  options.seconds = length > kLongestPlayedMs ? 1.0 : 0.0;
  CSongRenderer renderer;
  if (!renderer.Render(options)) {
    // A song that loaded once must load and play again; only the renderer's
    // own checks may refuse it (a file that does not begin like a song, a
    // song longer than a render holds).
    const RenderError error = renderer.Error();
    if (error != RenderError::UnknownInput && error != RenderError::TooLong) abort();
    return 0;
  }
  const uint64_t frames = renderer.Frames();
  const uint64_t limit = static_cast<uint64_t>(kLongestPlayedMs + CSongRenderer::kMaxTailMs + 100) *
                         static_cast<uint64_t>(options.sampleRate) / 1000;
  if (frames > limit || renderer.Channels() != (options.stereo ? 2 : 1)) abort();
  return 0;
}

/*
 * Walks the channels and refreshes the widgets of the objects marked in the record: instruments
 * from its low half, strips with their three effect slots from its high half.
 */
#include "app/ReplayedPageRefresh.h"

#include "audio/AudioEngine.h"
#include "sequencer/SongSlots.h"
#include "ui/PageRefresh.h"

namespace {
constexpr int kChannels = 16;
constexpr int kMixerShift = 16;
constexpr int kSlots = 3;
}  // namespace

void RefreshReplayedPages(CWidgetList* list, uint32_t channels, const CSongSlots& slots) {
  if (!list || channels == 0) return;
  for (int t = 0; t < kChannels; ++t) {
    if (channels & (1u << t)) RefreshWidgets(list, slots.GetInstrumentObject(t));
    // Bit 18, for instance, marks strip 2.
    if (!(channels & (1u << (kMixerShift + t)))) continue;
    RefreshWidgets(list, g_Engine.GetStrip(t));
    for (int slot = 0; slot < kSlots; ++slot) RefreshWidgets(list, slots.GetEffectObject(t, slot));
  }
}

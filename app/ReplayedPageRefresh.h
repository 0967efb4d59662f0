#pragma once
#include <cstdint>

class CSongSlots;
class CWidgetList;

// The widgets of a shown page follow the values a song's controller lanes
// replayed: `channels` is the sequencer's record (bit t: an instrument value
// of channel t; bit 16 + t: a value of strip t or one of its effects). Only
// widgets bound to those objects change. Main thread only.
void RefreshReplayedPages(CWidgetList* list, uint32_t channels, const CSongSlots& slots);

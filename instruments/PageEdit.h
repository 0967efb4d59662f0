#pragma once
#include "ui/PageOwner.h"

// Helpers for the pages that the sampler and the PadSynth derive from the
// synthesizer's.

// A page entry as the tables list it.
ParamDesc PageEntry(int id, uint8_t kind, uint16_t flags, uint16_t extra, int x, int y, float min, float max,
                    float value, const char* label);

// Page that no page selector offers: entries moved there never get a widget.
constexpr uint8_t HIDDEN_PAGE = 6;

// Moves the page-0 entries whose ids are listed to HIDDEN_PAGE.
void HideEntries(ParamDesc* page, int count, const int* ids, int idCount);
// Sets the y of the entries whose ids are listed.
void MoveEntries(ParamDesc* page, int count, const int* ids, int idCount, int y);
// The entry with the id, or null.
ParamDesc* FindEntry(ParamDesc* page, int count, int id);

// Puts the entries of `from` into `page`. A replayed controller value may be
// looking up an entry (and writing its value) on the mixing thread while the
// page is rebuilt, so a field is written only when it changes, and a value
// only through the atomic store.
void CopyEntries(ParamDesc* page, const ParamDesc* from, int count);

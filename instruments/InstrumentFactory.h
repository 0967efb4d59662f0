#pragma once
#include "instruments/Instrument.h"

// The instrument of a type code (INSTRUMENT_*), or null when the type has no
// class or the object cannot be made.
CInstrument* CreateInstrument(int type);
// Deletes an instrument made by CreateInstrument for the same type.
void DeleteInstrument(CInstrument* instrument, int type);
// The settings a new instrument of the type starts with (synthesizer family:
// types 1, 2 and 4). Other types keep what their constructor set.
void ApplyInstrumentDefaults(CInstrument* instrument, int type);

/*
 * Finds the object behind a controller-lane source and the caption for one of its parameters; Name
 * looks its parameter up through Owner.
 */
#include "screens/LaneSource.h"

#include "audio/AudioEngine.h"
#include "audio/ChannelStrip.h"
#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "screens/StudioView.h"
#include "sequencer/ControllerRecord.h"
#include "sequencer/SongSlots.h"
#include "ui/PageOwner.h"

CPageOwner* CLaneSource::Owner(const CSongSlots& slots, int channel, int source) {
  switch (source) {
    case TARGET_INSTRUMENT: return slots.GetInstrumentObject(channel);
    case TARGET_STRIP: return g_Engine.GetStrip(channel);
    default:
      // Effect sources map to zero-based slots, so the first one reads slot 0; a source outside
      // the range gives null.
      if (source >= TARGET_FIRST_EFFECT && source <= TARGET_LAST_EFFECT)
        return slots.GetEffectObject(channel, source - TARGET_FIRST_EFFECT);
      return nullptr;
  }
}

const char* CLaneSource::Name(const CSongSlots& slots, int channel, int source, int param) {
  // Tested first because this value is answered without any owner lookup.
  if (param == LANE_VELOCITY) return "Volume";
  ParamDesc* desc = FindParam(Owner(slots, channel, source), param);
  return desc && desc->label ? desc->label : "";
}

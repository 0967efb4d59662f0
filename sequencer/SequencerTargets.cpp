/*
 * Delivers song events to a channel's objects by looking up the target on each call and forwarding
 * to it. A channel without an instrument drops its notes silently, while Control reports a missing
 * object by returning false.
 */
#include "sequencer/SequencerTargets.h"

#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "sequencer/ControllerRecord.h"
#include "ui/Widget.h"

void CSequencerTargets::NoteOn(int channel, int note, int velocity) {
  if (CInstrument* instrument = GetInstrument(channel)) instrument->NoteOn(note, velocity);
}

void CSequencerTargets::NoteOff(int channel, int note, const EventRecord* event) {
  if (CInstrument* instrument = GetInstrument(channel)) instrument->NoteOff(note, event);
}

void CSequencerTargets::AllNotesOff(int channel) {
  if (CInstrument* instrument = GetInstrument(channel)) instrument->AllNotesOff(channel);
}

CPageOwner* CSequencerTargets::ControlTarget(int channel, int target) {
  if (target == TARGET_INSTRUMENT) return GetInstrument(channel);
  if (target == TARGET_STRIP) return GetStrip(channel);
  // Effect targets count from TARGET_FIRST_EFFECT, so that number means slot 0. A number outside
  // the three groups gives null.
  if (target >= TARGET_FIRST_EFFECT && target <= TARGET_LAST_EFFECT)
    return GetEffect(channel, target - TARGET_FIRST_EFFECT);
  return nullptr;
}

bool CSequencerTargets::Control(int channel, int target, int param, float value) {
  CPageOwner* owner = ControlTarget(channel, target);
  if (!owner) return false;
  // The value reaches its owner as a widget event carrying the parameter id, through the owner's
  // HandleEvent.
  CWidget widget(param, CONTROLLER_EVENT, value);
  owner->HandleEvent(&widget);
  return true;
}

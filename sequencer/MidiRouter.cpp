/*
 * Turns live channel messages into calls on the instrument of the playing channel, and tells the
 * listener about each note that starts or ends. Route picks the handler by message kind. NoteOn
 * records where a key sounds, and NoteOff looks that record up, then either releases the note or,
 * with the pedal down, parks it until LiftPedal. The sounding, held and pedal tables thus decide
 * which later messages still have an effect, and SilenceChannel clears the note tables when a
 * channel is cut off.
 */
#include "sequencer/MidiRouter.h"

#include <algorithm>
#include <cstring>

#include "instruments/Instrument.h"
#include "sequencer/SequencerTargets.h"
#include "ui/PageOwner.h"
#include "ui/Widget.h"

namespace {
constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kControlChange = 0xB0, kChannelPressure = 0xD0,
                  kPitchBend = 0xE0;
constexpr int kPedalDown = 64;
constexpr int kMaxVelocity = 64;

bool ValidChannel(int channel) { return channel >= 0 && channel < CMidiRouter::kChannels; }
}  // namespace

CMidiRouter::CMidiRouter() {
  std::memset(m_Sounding, 0, sizeof m_Sounding);
  std::memset(m_Pedal, 0, sizeof m_Pedal);
  std::memset(m_Held, 0, sizeof m_Held);
}

// Halves and clamps: 127 gives 63, 64 gives 32, and 1 would halve to 0 but is raised to 1.
int CMidiRouter::ScaleVelocity(int velocity) { return std::clamp(velocity >> 1, 1, kMaxVelocity); }

// The high byte supplies the upper seven bits. Bytes 0 and 64 make 8192, so the bend is 0 and the
// result 32.0; 127 and 127 give 8191 / 256 above that, just under 64.
float CMidiRouter::ScaleBend(int lsb, int msb) {
  const int bend = ((msb & 0x7F) << 7 | (lsb & 0x7F)) - 8192;  // -8192..8191
  // The import's (bend + 8192) / 256, without cutting off the fraction, so a
  // wheel glides rather than steps.
  return kBendCentre + static_cast<float>(bend) / 256.0f;
}

void CMidiRouter::Route(const MidiMessage& message, int source, int channel, CSequencerTargets& targets,
                        CLiveNoteListener* listener) {
  // Both values index the tables below, so a message outside their ranges is dropped whole. The
  // status byte's own channel nibble is ignored in favour of `channel`.
  if (source < 0 || source >= kSources || !ValidChannel(channel)) return;
  const int note = message.data1 & 0x7F, value = message.data2 & 0x7F;
  switch (message.status & 0xF0) {
    case kNoteOn:
      if (value == 0) NoteOff(source, note, targets, listener);  // running-status keyboards end notes so
      else NoteOn(source, note, value, channel, targets, listener);
      break;
    case kNoteOff: NoteOff(source, note, targets, listener); break;
    case kControlChange: Controller(note, value, channel, targets, listener); break;
    // Channel pressure carries its amount in the first data byte, so `note` holds the pressure
    // here; 127 becomes 63.
    case kChannelPressure: SendParam(kAftertouchParam, static_cast<float>(note >> 1), channel, targets); break;
    case kPitchBend: SendParam(kPitchBendParam, ScaleBend(message.data1, message.data2), channel, targets); break;
    default: break;  // key pressure and program change play nothing here
  }
}

void CMidiRouter::NoteOn(int source, int note, int velocity, int channel, CSequencerTargets& targets,
                         CLiveNoteListener* listener) {
  // A key struck twice without a release ends its first note first.
  if (m_Sounding[source][note] != 0) NoteOff(source, note, targets, listener);
  // The instrument cuts a held note of the same pitch when the key is struck
  // again, so the held note ends here and no later pedal release reaches the new one.
  if (m_Held[channel][note]) {
    // With the pedal down, a repeated key on the same channel also gets here, because the NoteOff
    // above only marked its note as held.
    m_Held[channel][note] = false;
    if (listener) listener->LiveNote(channel, note, 0);
  }
  const int scaled = ScaleVelocity(velocity);
  if (CInstrument* instrument = targets.GetInstrument(channel)) instrument->NoteOn(note, scaled);
  // Recorded even when the channel has no instrument, so the listener still gets an end for the
  // start it hears next.
  m_Sounding[source][note] = static_cast<int8_t>(channel + 1);
  if (listener) listener->LiveNote(channel, note, scaled);
}

void CMidiRouter::NoteOff(int source, int note, CSequencerTargets& targets, CLiveNoteListener* listener) {
  // An empty entry gives -1: the key never sounded, or SilenceChannel already ended it, and its
  // late release is ignored.
  const int channel = m_Sounding[source][note] - 1;
  if (channel < 0) return;
  m_Sounding[source][note] = 0;
  // The pedal that counts is that of the channel the note sounds on, not of the channel now being
  // played.
  if (m_Pedal[channel]) {
    m_Held[channel][note] = true;
    return;
  }
  Release(channel, note, targets, listener);
}

void CMidiRouter::Release(int channel, int note, CSequencerTargets& targets, CLiveNoteListener* listener) {
  if (CInstrument* instrument = targets.GetInstrument(channel)) instrument->NoteOff(note, nullptr);
  if (listener) listener->LiveNote(channel, note, 0);
}

void CMidiRouter::Controller(int controller, int value, int channel, CSequencerTargets& targets,
                             CLiveNoteListener* listener) {
  switch (controller) {
    case kSustainPedal:
      // 63 lifts the pedal, 64 holds it.
      if (value >= kPedalDown) m_Pedal[channel] = true;
      else LiftPedal(channel, targets, listener);
      break;
    case kResetControllers:
      LiftPedal(channel, targets, listener);
      SendParam(kPitchBendParam, kBendCentre, channel, targets);
      break;
    case kAllSoundOff:
    case kAllNotesOff: SilenceChannel(channel, targets, listener); break;
    default: break;
  }
}

// Releases just the notes whose keys are already up; keys still pressed are not marked held and
// sound on until their own release.
void CMidiRouter::LiftPedal(int channel, CSequencerTargets& targets, CLiveNoteListener* listener) {
  m_Pedal[channel] = false;
  for (int note = 0; note < kNotes; ++note) {
    if (!m_Held[channel][note]) continue;
    m_Held[channel][note] = false;
    Release(channel, note, targets, listener);
  }
}

// One AllNotesOff call stops the instrument, so the loop only clears records and reports. A note
// sounding from several sources is reported as ended once. The pedal state stays as it was.
void CMidiRouter::SilenceChannel(int channel, CSequencerTargets& targets, CLiveNoteListener* listener) {
  if (CInstrument* instrument = targets.GetInstrument(channel)) instrument->AllNotesOff(channel);
  for (int note = 0; note < kNotes; ++note) {
    bool ended = m_Held[channel][note];
    m_Held[channel][note] = false;
    for (int source = 0; source < kSources; ++source) {
      if (m_Sounding[source][note] != channel + 1) continue;
      m_Sounding[source][note] = 0;
      ended = true;
    }
    if (ended && listener) listener->LiveNote(channel, note, 0);
  }
}

void CMidiRouter::ReleaseAll(CSequencerTargets& targets, CLiveNoteListener* listener) {
  for (int channel = 0; channel < kChannels; ++channel) {
    m_Pedal[channel] = false;
    SilenceChannel(channel, targets, listener);
  }
}

void CMidiRouter::SendParam(int param, float value, int channel, CSequencerTargets& targets) {
  CInstrument* instrument = targets.GetInstrument(channel);
  if (!instrument) return;
  // Flagged as a performance change, not a change made on the page.
  CWidget widget(param, CONTROLLER_EVENT, value);
  instrument->HandleEvent(&widget);
}

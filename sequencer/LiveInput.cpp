/*
 * Passes live notes from the threads that send them to the mixing thread and on to the recorder.
 * Posting stamps each message and queues it; Drain pops it, chooses a channel and routes it,
 * passing itself as listener. LiveNote then relies on the tick and playing state Drain set just
 * before routing.
 */
#include "sequencer/LiveInput.h"

#include "audio/AudioLock.h"
#include "platform/Clock.h"
#include "sequencer/Transport.h"

CLiveInput g_LiveInput;

namespace {
constexpr uint8_t kNoteOn = 0x90;
}  // namespace

bool CLiveInput::Post(LiveEvent event) {
  // Zero marks a missing time, which AgeMs turns into age 0.
  if (!QueryPerformanceCounter(&event.arrived)) event.arrived = 0;
  return m_Queue.Push(event);
}

int CLiveInput::AgeMs(const LiveEvent& event, int64_t now, int64_t frequency) {
  if (event.arrived == 0 || frequency <= 0 || now <= event.arrived) return 0;
  // Half the frequency is added to round to the nearest millisecond: 26,000 counts at 10,000,000
  // per second give 3, not 2.
  return static_cast<int>(((now - event.arrived) * 1000 + frequency / 2) / frequency);
}

bool CLiveInput::PostMidi(const MidiMessage& message) {
  LiveEvent event;
  event.message = message;
  return Post(event);
}

bool CLiveInput::PostKey(int channel, int note, int velocity) {
  // Checked before the casts below, which could wrap a bad number into a valid one.
  if (channel < 0 || channel >= CMidiRouter::kChannels || note < 0 || note >= CMidiRouter::kNotes) return false;
  LiveEvent event;
  event.message = {kNoteOn, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity & 0x7F)};
  event.keyboardChannel = static_cast<int8_t>(channel);
  return Post(event);
}

void CLiveInput::Drain(CSequencerTargets* targets, const CTransport& transport) {
  LiveEvent event;
  // An empty queue returns here, before the audio lock is taken.
  if (!m_Queue.Pop(&event)) return;
  m_DrainPlaying = transport.GetState() == TRANSPORT_PLAYING;
  // Both settings are read once, so one drain treats all its messages alike.
  const int current = m_CurrentChannel;
  const bool perChannel = m_PerChannel;
  int64_t frequency = 0, now = 0;
  if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now)) frequency = 0;
  CLockGuard lock(g_AudioLock);
  do {
    // A note is kept where the musician was when playing it: at what was
    // heard when it arrived.
    m_DrainTick = transport.HeardPositionAgo(AgeMs(event, now, frequency));
    m_Drained.store(m_Drained.load() + 1);
    // In a do-while, continue still runs the Pop below, so without targets the queue empties and
    // the messages are counted but not played.
    if (!targets) continue;
    const bool fromKeyboard = event.keyboardChannel >= 0;
    const int source = fromKeyboard ? CMidiRouter::kKeyboardSource : event.message.status & 0x0F;
    // Status 0x93 gives source 3: it plays channel 3 per channel, otherwise the current one.
    const int channel = fromKeyboard ? event.keyboardChannel : perChannel ? source : current;
    m_Router.Route(event.message, source, channel, *targets, this);
  } while (m_Queue.Pop(&event));
}

void CLiveInput::LiveNote(int channel, int note, int velocity) {
  if (!m_Recording) return;
  PlayedNote played;
  played.tick = m_DrainTick;
  played.channel = static_cast<uint8_t>(channel);
  played.note = static_cast<uint8_t>(note);
  played.velocity = static_cast<uint8_t>(velocity);
  played.playing = m_DrainPlaying;
  m_Played.Push(played);  // a main thread that stopped reading loses notes, never the mix
}

#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/LockFreeQueue.h"
#include "platform/RelaxedAtomic.h"
#include "sequencer/MidiRouter.h"

class CSequencerTargets;
class CTransport;

// A note the live input sounded or ended, for the recorder: the song
// position it sounded at (ticks) and whether the song was playing then.
struct PlayedNote {
  int32_t tick = 0;
  uint8_t channel = 0;
  uint8_t note = 0;
  uint8_t velocity = 0;  // the instrument's 1..64; 0 = released
  bool playing = false;
};

// Notes played live, from MIDI ports (their own threads) and the computer
// keyboard (the main thread), on their way to the instruments. Senders post
// into a lock-free queue and never wait; the mixing thread drains it in the
// sequencer tick before each mix, so a message sounds in the next block and
// reaches the instruments under g_AudioLock like the song's own notes,
// without anyone ever making the mixing thread wait for a sender.
class CLiveInput : private CLiveNoteListener {
public:
  static constexpr size_t kQueueSize = 1024;    // messages between two blocks, far more than a MIDI line carries
  static constexpr size_t kPlayedSize = 4096;   // notes between two frames of the main thread
  static constexpr int kKeyboardVelocity = 100;  // MIDI velocity of the computer keyboard's notes

  // Any thread: one channel message from a MIDI port. False when the queue is full.
  bool PostMidi(const MidiMessage& message);
  // A note of the computer keyboard on `channel` (MIDI velocity 1..127, 0 = release).
  bool PostKey(int channel, int note, int velocity);

  // Plain settings, read at the next drain.
  // Where MIDI goes in omni mode, and where the computer keyboard plays.
  void SetCurrentChannel(int channel) { m_CurrentChannel = channel; }
  // Omni: every MIDI channel plays the current channel; per channel: MIDI channel n plays track n.
  void SetPerChannel(bool perChannel) { m_PerChannel = perChannel; }
  bool IsPerChannel() const { return m_PerChannel; }
  // While set, every note sounded or ended is kept for TakePlayed.
  void SetRecording(bool on) { m_Recording = on; }
  bool IsRecording() const { return m_Recording; }

  // Mixing thread, once per tick: plays every message that arrived.
  void Drain(CSequencerTargets* targets, const CTransport& transport);
  // Main thread: the next played note, oldest first; false when there is none.
  bool TakePlayed(PlayedNote* note) { return m_Played.Pop(note); }
  // Messages played so far (messages that found the queue full are not counted).
  uint64_t DrainedCount() const { return m_Drained.load(); }

private:
  struct LiveEvent {
    MidiMessage message;
    int8_t keyboardChannel = -1;  // the computer keyboard's channel, -1 for MIDI
    int64_t arrived = 0;          // the performance counter when it was posted
  };
  bool Post(LiveEvent event);
  // Milliseconds since the event was posted (0 without a counter).
  static int AgeMs(const LiveEvent& event, int64_t now, int64_t frequency);
  void LiveNote(int channel, int note, int velocity) override;

  CLockFreeQueue<LiveEvent, kQueueSize> m_Queue;
  CLockFreeQueue<PlayedNote, kPlayedSize> m_Played;
  CMidiRouter m_Router;  // mixing thread only
  RelaxedAtomic<int> m_CurrentChannel{0};
  RelaxedAtomic<bool> m_PerChannel{false};
  RelaxedAtomic<bool> m_Recording{false};
  RelaxedAtomic<uint64_t> m_Drained{0};
  // The drain in progress: where the song is.
  int32_t m_DrainTick = 0;
  bool m_DrainPlaying = false;
};

// The studio's live input, drained by g_Sequencer.
extern CLiveInput g_LiveInput;

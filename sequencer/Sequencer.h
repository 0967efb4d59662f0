#pragma once
#include <cstdint>

#include "sequencer/PlayList.h"
#include "platform/RelaxedAtomic.h"
#include "sequencer/LiveInput.h"
#include "sequencer/SequencerTargets.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

// Transport toolbar buttons the sequencer releases when playback ends by itself.
constexpr int TRANSPORT_BUTTON_REWIND = 3;
constexpr int TRANSPORT_BUTTON_PLAY = 6;
constexpr int TRANSPORT_BUTTON_FORWARD = 7;

// Playback: the main thread rebuilds the play list from the song; the mixing
// thread runs SequencerTick before every block, which advances the
// transport, turns beats and bars into clicks and notifications, and
// delivers every due event to its instrument, strip or effect.
class CSequencer {
public:
  CSequencer(CTransport& transport, CPlayList& playList) : m_Transport(transport), m_PlayList(playList) {}

  // Where events go; null drops them (the transport still runs).
  void SetTargets(CSequencerTargets* targets) { m_Targets.store(targets, std::memory_order_release); }
  // Notes played live, drained at every tick whether the song plays or not; null: none.
  void SetLiveInput(CLiveInput* live) { m_Live.store(live, std::memory_order_release); }

  // Main thread: builds the song's event list, publishes it for the mixing
  // thread and extends the song end to the last note. False when the list
  // could not hold every event (the ones that fitted play). The channels in
  // releaseChannels (bit 1 << channel) release their sounding notes when the
  // mixing thread takes the new list, so a note whose note-off the edit
  // moved or removed cannot hang.
  bool RebuildPlayList(CTrackSet& song, uint32_t releaseChannels = 0);

  // Mixing thread, once per message it receives.
  void SequencerTick();
  // The engine's hook: context is the sequencer.
  static void TickHook(void* context) { static_cast<CSequencer*>(context)->SequencerTick(); }

  // Main thread: the toolbar buttons (bit 1 << id) to release since the last
  // call; the frame clears their pressed state.
  uint32_t TakeReleasedButtons() { return m_ReleasedButtons.exchange(0); }
  // Main thread: channels whose replayed controller values a visible page
  // should show (bit 1 << channel): instrument targets in the low 16 bits,
  // strip and effect targets in the high 16 bits.
  uint32_t TakePageRefresh() { return m_PageRefresh.exchange(0); }

private:
  void HandleTickCode(int code, CSequencerTargets* targets);
  void Deliver(const EventRecord& event, CSequencerTargets* targets);
  void DeliverController(const EventRecord& event, CSequencerTargets* targets);
  void ReleaseChannels(uint32_t channels, CSequencerTargets* targets);

  CTransport& m_Transport;
  CPlayList& m_PlayList;
  std::atomic<CSequencerTargets*> m_Targets{nullptr};
  std::atomic<CLiveInput*> m_Live{nullptr};
  RelaxedAtomic<uint32_t> m_ReleasedButtons{0};
  RelaxedAtomic<uint32_t> m_PageRefresh{0};
  // Channels to release with the next list taken; written before the list is
  // published, so the tick that takes the list sees them.
  RelaxedAtomic<uint32_t> m_ReleaseWithList{0};
};

// The studio's play list and sequencer, playing g_Transport.
extern CPlayList g_PlayList;
extern CSequencer g_Sequencer;

// The song's play list rebuilt from midi (after playback starts, edits, loads, imports).
bool RebuildPlayList();
// A new tempo for the studio: the transport rescales its positions and both
// track sets take the new ticks per step, so copied material keeps its timing.
void ApplySongTempo(int bpm);

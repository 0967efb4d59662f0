#include "sequencer/Sequencer.h"

#include "audio/AudioLock.h"

CPlayList g_PlayList;
CSequencer g_Sequencer(g_Transport, g_PlayList);

bool RebuildPlayList() { return g_Sequencer.RebuildPlayList(midi); }

void ApplySongTempo(int bpm) {
  g_Transport.SetTempo(bpm);
  midi.SetResolution(g_Transport.m_TicksPerStep);
  clipboard.SetResolution(g_Transport.m_TicksPerStep);
}

namespace {
constexpr int kTargetShift = 8;  // data1 = parameter + target x 256
constexpr uint32_t kParamMask = 0xFF;
constexpr int kMixerRefreshShift = 16;
}  // namespace

bool CSequencer::RebuildPlayList(CTrackSet& song, uint32_t releaseChannels) {
  int lastNoteEnd = 0;
  bool complete = song.BuildEventList(&lastNoteEnd);
  // The freshly built events move into a list the mixing thread does not
  // read; the track set keeps the other list's memory for the next build.
  CEventList* list = m_PlayList.TakeSpare();
  list->Swap(song.m_EventList);
  list->Seek(m_Transport.m_Position);
  if (releaseChannels) m_ReleaseWithList.fetch_or(releaseChannels);
  m_PlayList.Publish(list);
  if (m_Transport.m_SongEnd < lastNoteEnd) m_Transport.ApplySongEnd(lastNoteEnd);
  return complete;
}

void CSequencer::SequencerTick() {
  CSequencerTargets* targets = m_Targets.load(std::memory_order_acquire);
  int code = m_Transport.Tick();
  HandleTickCode(code, targets);

  // A list published since the last tick continues from where the old one
  // had delivered up to, so an edit while playing neither repeats nor skips events.
  int64_t deliveredTo = m_PlayList.Current()->DeliveredTo();
  if (m_PlayList.Adopt()) {
    m_PlayList.Current()->Seek(deliveredTo);
    // Before the new list delivers anything: its note-ons then sound anew.
    ReleaseChannels(m_ReleaseWithList.exchange(0), targets);
  }
  CEventList* list = m_PlayList.Current();
  // A seek asked for by the main thread starts from the position it had then
  // (the clock may have moved on since), so the events in between still play.
  int seekTo = 0;
  if (m_Transport.TakeSeekRequest(&seekTo)) list->Seek(seekTo);
  if (CLiveInput* live = m_Live.load(std::memory_order_acquire)) live->Drain(targets, m_Transport);

  if (m_Transport.GetState() != TRANSPORT_PLAYING) return;
  const EventRecord* const* due = nullptr;
  int count = list->TakeDue(m_Transport.m_Position, &due);
  if (count == 0 || !targets) return;
  // Instruments and effects are attached, removed and reloaded under the
  // lock, so deliveries hold it too.
  CLockGuard lock(g_AudioLock);
  for (int i = 0; i < count; ++i) Deliver(*due[i], targets);
}

void CSequencer::ReleaseChannels(uint32_t channels, CSequencerTargets* targets) {
  if (!channels || !targets) return;
  CLockGuard lock(g_AudioLock);
  for (int channel = 0; channel < kTrackCount; ++channel)
    if (channels & (1u << channel)) targets->AllNotesOff(channel);
}

void CSequencer::HandleTickCode(int code, CSequencerTargets* targets) {
  switch (code) {
    case TICK_REWOUND_TO_START: m_ReleasedButtons.fetch_or(1u << TRANSPORT_BUTTON_REWIND); break;
    case TICK_FORWARDED_TO_END: m_ReleasedButtons.fetch_or(1u << TRANSPORT_BUTTON_FORWARD); break;
    case TICK_PASSED_SONG_END:
      m_ReleasedButtons.fetch_or(1u << TRANSPORT_BUTTON_PLAY);
      if (targets) {
        CLockGuard lock(g_AudioLock);
        targets->ReleaseAllNotes();
      }
      break;
    case TICK_LOOP_JUMP: m_PlayList.Current()->Seek(m_Transport.m_Position); break;
    case TICK_NEW_BEAT:
      if (targets) {
        CLockGuard lock(g_AudioLock);
        targets->MetronomeClickAt(false, m_Transport.BeatLeadMs());
      }
      break;
    case TICK_NEW_BAR:
      if (targets) {
        CLockGuard lock(g_AudioLock);
        targets->NotifyEffects(m_Transport.BarTicks());
        targets->MetronomeClickAt(true, m_Transport.BeatLeadMs());
      }
      break;
    default: break;
  }
}

void CSequencer::Deliver(const EventRecord& event, CSequencerTargets* targets) {
  switch (event.type) {
    case EVENT_NOTE_ON: targets->NoteOn(event.track, event.data1, event.data2); break;
    case EVENT_NOTE_OFF: targets->NoteOff(event.track, event.data1, &event); break;
    case EVENT_CONTROLLER: DeliverController(event, targets); break;
    default: break;
  }
}

void CSequencer::DeliverController(const EventRecord& event, CSequencerTargets* targets) {
  int target = event.data1 >> kTargetShift;
  int param = static_cast<int>(event.data1 & kParamMask);
  // The value was built from a signed byte.
  float value = static_cast<float>(static_cast<int16_t>(event.data2));
  if (!targets->Control(event.track, target, param, value)) return;
  int shift = target == TARGET_INSTRUMENT ? 0 : kMixerRefreshShift;
  m_PageRefresh.fetch_or(1u << (shift + event.track));
}

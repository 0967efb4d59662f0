#include "app/StudioPageOwner.h"

#include <algorithm>

#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Transport.h"
#include "ui/Widget.h"

namespace {
constexpr int kMaxFirstTrack = 4;
constexpr int kMaxTopPitch = 96;
}  // namespace

bool CStudioPageOwner::HandleEvent(CWidget* widget) {
  if (!widget || (widget->m_Flags & CONTROLLER_EVENT)) return false;
  const int id = widget->m_Id;
  const float value = widget->m_Value;
  if (id >= kFirstMute && id < kFirstMute + kTracks) return MuteTrack(id - kFirstMute, value);
  if (id >= kFirstSolo && id < kFirstSolo + kTracks) return SoloTrack(id - kFirstSolo, value);
  switch (id) {
    case kPitchBar: return SetTopPitch(value);
    case kPianoRollBar:
    case kTrackBar: return SetViewStart(value);
    case kTrackListBar: return ScrollTrackList(value);
    default: return CChannelPageOwner::Handles(id) && m_ChannelPages.HandleEvent(widget);
  }
}

// The bar's value is the bottom row's pitch, so its top end shows the highest notes.
bool CStudioPageOwner::SetTopPitch(float value) {
  m_Studio.m_TopPitch = std::clamp(ParamValueToInt(value), 0, kMaxTopPitch);
  return true;
}

bool CStudioPageOwner::SetViewStart(float value) {
  g_Transport.SetViewStart(std::max(0, ParamValueToInt(value)) * g_Transport.m_TicksPerStep);
  return true;
}

// The bar's top end shows the first tracks. The cursor stays on the current
// channel, which may leave the rows shown.
bool CStudioPageOwner::ScrollTrackList(float value) {
  const int first = kMaxFirstTrack - std::clamp(ParamValueToInt(value), 0, kMaxFirstTrack);
  m_Studio.m_FirstTrack = first;
  m_Studio.m_CursorRow = g_CurrentChannel - first;
  m_Studio.TrackScreen().RebindTrackButtons();
  return true;
}

bool CStudioPageOwner::MuteTrack(int channel, float value) {
  g_Engine.SetMute(channel, value != 0.0f);
  return true;
}

// Notes still sounding on the channels that go quiet would hang there.
bool CStudioPageOwner::SoloTrack(int channel, float value) {
  m_Studio.ReleaseAllNotes();
  g_Engine.SetSolo(value != 0.0f ? channel + 1 : 0);
  return true;
}

/*
 * Builds the track screen's two scroll bars and its mute and solo buttons, and keeps them matched
 * to the view and the engine. Build places everything once and ends in Rebind, which alone gives
 * the buttons their ids and states. After that, a vertical scroll needs only Rebind and a
 * horizontal one only FollowView.
 */
#include "screens/TrackListControls.h"

#include "audio/AudioEngine.h"
#include "screens/ScrollBar.h"
#include "screens/StudioView.h"
#include "ui/UiResources.h"
#include "ui/WidgetList.h"

namespace {
constexpr int kMaxFirstTrack = 4;
constexpr ScrollBarLayout kPositionBar{102, WIDGET_HSCROLL, 169, 60, 292, 0.0f, 0.0f};
constexpr ScrollBarLayout kListBar{103, WIDGET_VSCROLL, 228, 234, 59, 0.0f, kMaxFirstTrack};
constexpr int kMuteX = 30, kSoloX = 50, kButtonY = 69, kRowHeight = 19;
constexpr int kSheetColumns = 2, kMuteStyle = 1, kSoloStyle = 0;
}  // namespace

void CTrackListControls::Build(CWidgetList& list, const CStudioView& view, CPageOwner* owner) {
  list.Clear();
  SetUpScrollBar(m_PositionBar, kPositionBar, static_cast<float>(ViewStartSteps()), owner);
  // The layout's range is 0 to 0, so the start given above is clamped away until FollowView
  // supplies the real maximum and sets it again.
  FollowView();
  // The bar runs opposite to the list: first track 0 is value 4, first track 4 is value 0.
  SetUpScrollBar(m_ListBar, kListBar, static_cast<float>(kMaxFirstTrack - view.m_FirstTrack), owner);
  list.Add(&m_PositionBar);
  list.Add(&m_ListBar);
  for (int row = 0; row < kRows; ++row) {
    SetUpButton(m_Mute[row], kMuteStyle, kMuteX, kButtonY + kRowHeight * row, WIDGET_TOGGLE, owner);
    list.Add(&m_Mute[row]);
  }
  for (int row = 0; row < kRows; ++row) {
    // Only the first solo button opens the radio group; the others join it by following in the
    // list.
    const uint16_t group = row == 0 ? WIDGET_GROUP_START : 0;
    SetUpButton(m_Solo[row], kSoloStyle, kSoloX, kButtonY + kRowHeight * row, WIDGET_TOGGLE | WIDGET_RADIO | group,
                owner);
    list.Add(&m_Solo[row]);
  }
  Rebind(view);
}

void CTrackListControls::SetUpButton(CButton& button, int style, int x, int y, uint16_t flags, CPageOwner* owner) {
  button.m_Owner = owner;
  button.SetSheet(&GetUiBitmap("CHECKBOX"), kSheetColumns, style);
  button.SetPosition(x, y);
  button.SetFlags(flags);
  button.SetLabel("");
}

void CTrackListControls::Rebind(const CStudioView& view) {
  const int solo = g_Engine.GetSolo();
  for (int row = 0; row < kRows; ++row) {
    const int track = view.m_FirstTrack + row;
    m_Mute[row].m_Id = kFirstMuteId + track;
    m_Mute[row].m_Value = g_Engine.GetMute(track) ? 1.0f : 0.0f;
    m_Solo[row].m_Id = kFirstSoloId + track;
    // GetSolo counts from one: with first track 4, row 1 is track 5 and lights when the engine
    // answers 6.
    m_Solo[row].m_Value = solo == track + 1 ? 1.0f : 0.0f;
  }
  m_ListBar.m_Value = m_ListBar.Clamped(static_cast<float>(kMaxFirstTrack - view.m_FirstTrack));
}

void CTrackListControls::FollowView() {
  FollowScrollBar(m_PositionBar, static_cast<float>(ViewRangeSteps()), static_cast<float>(ViewStartSteps()));
}

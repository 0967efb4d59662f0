/*
 * Sets up the piano roll's two scroll bars and keeps them in step with the view. Build comes
 * first, since the follow methods only adjust bars that are already set up.
 */
#include "screens/PianoRollControls.h"

#include "screens/ScrollBar.h"
#include "screens/StudioView.h"
#include "ui/Widget.h"
#include "ui/WidgetList.h"

namespace {
constexpr ScrollBarLayout kPositionBar{101, WIDGET_HSCROLL, 208, 21, 292, 0.0f, 0.0f};
// The value is the bottom row's pitch, so at the maximum of 96 the 24 rows end at pitch 119.
constexpr ScrollBarLayout kPitchBar{100, WIDGET_VSCROLL, 168, 234, 59, 0.0f, 96.0f};
}  // namespace

void CPianoRollControls::Build(CWidgetList& list, const CStudioView& view, CPageOwner* owner) {
  list.Clear();
  SetUpScrollBar(m_PositionBar, kPositionBar, static_cast<float>(ViewStartSteps()), owner);
  // The layout's range is 0 to 0; this gives the bar its real maximum.
  FollowView();
  SetUpScrollBar(m_PitchBar, kPitchBar, static_cast<float>(view.m_TopPitch), owner);
  list.Add(&m_PositionBar);
  list.Add(&m_PitchBar);
}

void CPianoRollControls::FollowPitch(const CStudioView& view) {
  m_PitchBar.m_Value = m_PitchBar.Clamped(static_cast<float>(view.m_TopPitch));
}

void CPianoRollControls::FollowView() {
  FollowScrollBar(m_PositionBar, static_cast<float>(ViewRangeSteps()), static_cast<float>(ViewStartSteps()));
}

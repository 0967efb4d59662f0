#pragma once
#include "ui/Slider.h"

class CPageOwner;
class CWidgetList;
struct CStudioView;

// The piano roll's widgets: the song-position bar (101) and the pitch bar
// (100: its value is the bottom row's pitch, so its top end shows the
// highest notes), bound to the application's owner.
class CPianoRollControls {
public:
  void Build(CWidgetList& list, const CStudioView& view, CPageOwner* owner);
  // The position bar follows the view's scroll and the song's length.
  void FollowView();
  // The pitch bar follows the rows shown, however they were scrolled (a
  // drag past the grid's edge, the wheel), so nudging it moves on from there.
  void FollowPitch(const CStudioView& view);

  CSlider m_PositionBar, m_PitchBar;
};

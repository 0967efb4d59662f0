#pragma once
#include "ui/Button.h"
#include "ui/Slider.h"

class CPageOwner;
class CWidgetList;
struct CStudioView;

// The track screen's widgets: the song-position bar (102), the track-list bar
// (103, its top end the first tracks) and the twelve rows' mute (500 + track)
// and solo (600 + track) buttons, all bound to the application's owner. The
// mute buttons come before the solo buttons, whose radio group is theirs
// alone, so at most one solo is lit.
class CTrackListControls {
public:
  static constexpr int kRows = 12;
  static constexpr int kFirstMuteId = 500, kFirstSoloId = 600;

  // Fills the list afresh for the tracks the view shows.
  void Build(CWidgetList& list, const CStudioView& view, CPageOwner* owner);
  // The buttons stand for the tracks from the view's first track on, with
  // their states; nothing moves and the list stays as it is.
  void Rebind(const CStudioView& view);
  // The position bar follows the view's scroll and the song's length.
  void FollowView();

  CSlider m_PositionBar, m_ListBar;
  CButton m_Mute[kRows], m_Solo[kRows];

private:
  void SetUpButton(CButton& button, int style, int x, int y, uint16_t flags, CPageOwner* owner);
};

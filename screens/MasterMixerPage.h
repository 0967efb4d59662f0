#pragma once
#include "ui/Knob.h"
#include "ui/Slider.h"
#include "ui/WidgetList.h"

class CPageOwner;

// The master mixer's widgets: six columns of a pan knob over a volume fader,
// each bound to the strip of the channel it shows, and the scroll bar that
// picks the first channel. A column past the last channel shows the master
// volume instead, its knob hidden. The widgets are the page's own and stay
// in place while the columns scroll. Main thread only.
class CMasterMixerPage {
public:
  static constexpr int kColumns = 6;
  static constexpr int kColumnPitch = 40, kFirstColumnX = 19;
  static constexpr int kPanY = 105, kVolumeY = 153, kVolumeLength = 80;
  static constexpr int kScrollId = 104, kScrollY = 276, kScrollLength = 240, kLastFirstChannel = 11;

  // The scroll bar is bound to `owner`.
  explicit CMasterMixerPage(CPageOwner& owner) : m_Owner(owner) {}

  // Fills the list anew: the columns from channel `first` on, then the scroll bar.
  CWidgetList& Build(int first);
  // The columns show the channels from `first` on; nothing is rebuilt.
  void ShowColumns(int first);
  CWidgetList& List() { return m_List; }

private:
  void ShowColumn(int column, int channel);

  CPageOwner& m_Owner;
  CKnob m_Pan[kColumns];
  CSlider m_Volume[kColumns];
  CSlider m_Scroll;
  CWidgetList m_List;
  char m_Labels[kColumns][12] = {};
};

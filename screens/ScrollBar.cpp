/*
 * Sets up sliders as scroll bars and keeps them in step with the view by writing m_Value directly,
 * and converts the transport's view start from ticks to steps.
 */
#include "screens/ScrollBar.h"

#include <algorithm>

#include "sequencer/Transport.h"
#include "ui/Slider.h"

void SetUpScrollBar(CSlider& bar, const ScrollBarLayout& layout, float value, CPageOwner* owner) {
  bar.m_Owner = nullptr;
  bar.m_Id = layout.id;
  bar.SetFlags(static_cast<uint16_t>(layout.flags));
  bar.SetLength(layout.length);
  bar.SetRange(layout.minimum, layout.maximum);
  bar.SetPosition(layout.x, layout.y);
  bar.SetLabel("");
  bar.m_Value = bar.Clamped(value);
  bar.m_Owner = owner;
}

void FollowScrollBar(CSlider& bar, float maximum, float value) {
  bar.SetRange(bar.m_Minimum, std::max(bar.m_Minimum, maximum));
  bar.m_Value = bar.Clamped(value);
}

int ViewStartSteps() {
  const int ticksPerStep = g_Transport.m_TicksPerStep;
  // A view start of 100 at 24 ticks per step gives step 4; a negative start counts as 0.
  return ticksPerStep > 0 ? std::max(0, static_cast<int>(g_Transport.m_ViewStart)) / ticksPerStep : 0;
}

int ViewRangeSteps() { return g_Transport.ScrollRangeSteps(); }

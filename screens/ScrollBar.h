#pragma once

class CPageOwner;
class CSlider;

// Where a screen's scroll bar stands and what it covers.
struct ScrollBarLayout {
  int id;
  int flags;  // WIDGET_VSCROLL or WIDGET_HSCROLL
  int length;
  int x, y;   // top or left end
  float minimum, maximum;
};

// Makes the slider that scroll bar, bound to the owner, at the value given.
// The value is set without telling the owner: it is the view's own state.
void SetUpScrollBar(CSlider& bar, const ScrollBarLayout& layout, float value, CPageOwner* owner);
// The view scrolled by other means (keys, follow-song, zoom, song end): the
// bar takes the new range and value, again without telling the owner.
void FollowScrollBar(CSlider& bar, float maximum, float value);
// The position bar's scale: the view start in steps, and the scroll range.
int ViewStartSteps();
int ViewRangeSteps();

#pragma once

class CPageOwner;
class CWidgetList;

// Widgets of each kind the page builder holds; a page set shown at once can
// use no more (the ones past a pool's end are left out).
constexpr int PAGE_POOL_KNOBS = 12;
constexpr int PAGE_POOL_SLIDERS = 24;
constexpr int PAGE_POOL_BUTTONS = 36;
constexpr int PAGE_POOL_LABELS = 12;

// Vertical distance between stacked pages that have a panel frame.
constexpr int PAGE_PANEL_HEIGHT = 94;
// Gap below the lowest widget when a page without frames is appended.
constexpr int PAGE_APPEND_GAP = 30;
// Asks BuildPage to place an appended page below what the list holds.
constexpr int PAGE_OFFSET_BELOW = -1;

// The list every built page goes into; it lives for the whole run.
CWidgetList* GetPageList();

// Makes widgets from the owner's descriptors of the sub-page (and those of
// every sub-page, 255) at the vertical offset, bound to the owner, and
// returns the page list. append = 0 clears the list first, and leaves it
// empty when no descriptor of exactly that sub-page matched; otherwise the
// widgets are added after the ones there, at PAGE_OFFSET_BELOW or the offset
// given. The widgets come from fixed pools and stay where they are across
// rebuilds, so an owner may keep pointers to the widgets it was bound to.
// Knobs and sliders hand their value back to the owner as they are built.
// Main thread only.
CWidgetList* BuildPage(CPageOwner* owner, int page, int yOffset, int append);

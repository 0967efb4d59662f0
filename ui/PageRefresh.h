#pragma once

class CPageOwner;
class CWidgetList;

// A page follows values that changed behind it (a replayed controller lane,
// written into the owner's descriptors on the mixing thread). Main thread
// only: the mixing thread just records that a refresh is due.

// Every widget of the list bound to the owner with that id takes the value of
// the owner's descriptor with that id (no clamping, no owner call).
void RefreshWidget(CWidgetList* list, int id, CPageOwner* owner);
// The same for every widget of the list bound to the owner, whatever its id.
void RefreshWidgets(CWidgetList* list, CPageOwner* owner);

#pragma once
#include "ui/MenuString.h"

class CPageOwner;

// The menu is shown as a drop-down: items beyond its limits are left out whole.
constexpr int CONTROLLER_MENU_MAX_ITEMS = kDropDownMaxItems;
constexpr int CONTROLLER_MENU_MAX_CHARS = kDropDownMaxChars;

// The controller lanes the owner offers, as a menu string: "01Volume" (left
// out when omitDefault is non-zero), then "%02d%s" of id + 1 and the label of
// every descriptor with PARAM_CONTROLLER, in page order, comma-separated. Item
// n stands for parameter id n - 1. Ids whose item number would not fit in two
// digits are left out. The text lives in one shared buffer until the next
// call. Main thread only.
const char* BuildControllerMenu(CPageOwner* owner, int omitDefault);

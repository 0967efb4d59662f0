#include "app/HeaderMenus.h"

#include <algorithm>

#include "app/Studio.h"
#include "platform/ProgramGlobals.h"
#include "screens/LaneSource.h"
#include "sequencer/Sequencer.h"
#include "sequencer/Transport.h"
#include "ui/ControllerMenu.h"
#include "ui/DropDownMenu.h"
#include "ui/PageOwner.h"
#include "ui/TempoDialog.h"

namespace {
// Rectangles: left, top, right, bottom (right and bottom excluded).
struct Area {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
constexpr Area kChannelArea{214, 3, 234, 16};
constexpr Area kGridArea{70, 3, 102, 16};
constexpr Area kMetreArea{175, 3, 210, 16};
constexpr Area kTempoArea{110, 3, 160, 16};
constexpr Area kToolArea{3, 230, 18, 245};
constexpr Area kLaneArea{3, 250, 18, 265};
constexpr Area kEditArea{3, 270, 18, 285};
// Menus open one pixel right of an area and four below it.
constexpr int kMenuDx = 1, kMenuDy = 4;
constexpr int kToolMenuX = 18, kToolMenuY = 230, kParamMenuY = 250;
constexpr int kEditMenuX = 15, kEditMenuY = 270;

constexpr int kVisibleRows = 12;
constexpr int kUserTempo = 99;
constexpr int kDialogOk = 1;
constexpr int kMenuTempoBase = 90, kMenuTempoStep = 10, kMenuTempoLowest = 100;

// Tempo menu item of a tempo, truncating toward zero as the menu always has.
int TempoItem(int tempo) { return (tempo - kMenuTempoLowest) / kMenuTempoStep + 1; }
}  // namespace

bool CHeaderMenus::HandleHeaderTap(int x, int y) {
  const struct {
    Area area;
    void (CHeaderMenus::*pick)(int, int);
  } header[] = {{kChannelArea, &CHeaderMenus::PickChannel},
                {kGridArea, &CHeaderMenus::PickGrid},
                {kMetreArea, &CHeaderMenus::PickMetre},
                {kTempoArea, &CHeaderMenus::PickTempo}};
  for (const auto& entry : header) {
    if (!entry.area.Contains(x, y)) continue;
    (this->*entry.pick)(entry.area.left + kMenuDx, entry.area.bottom + kMenuDy);
    return true;
  }
  if (m_Studio.m_Screen != SCREEN_PIANO_ROLL) return false;
  if (kToolArea.Contains(x, y)) PickTool();
  else if (kLaneArea.Contains(x, y)) PickLane();
  else if (kEditArea.Contains(x, y)) m_Studio.ShowEditMenu(kEditMenuX, kEditMenuY);
  else return false;
  return true;
}

int CHeaderMenus::Open(int x, int y, const char* menu) { return g_DropDownMenu.Open(m_Studio.m_Surface, x, y, menu); }

void CHeaderMenus::PickChannel(int left, int bottom) {
  char menu[] =
      "01#01,02#02,03#03,04#04,05#05,06#06,07#07,08#08,09#09,10#10,11#11,12#12,13#13,14#14,15#15,16#16";
  CDropDownMenu::MarkCurrent(g_CurrentChannel + 1, menu);
  const int e = Open(left, bottom, menu);
  if (e < 1 || e > CChannelSlotTable::kChannels) return;
  // The list scrolls as little as the menu has always scrolled it: the
  // channel's row is the last one only for channels 12..16.
  const int first = std::max(0, e - kVisibleRows);
  m_Studio.SetChannelView(first, e - 1 - first);
}

void CHeaderMenus::PickGrid(int left, int bottom) {
  char menu[] = "01#Bar ,02#1/2,03#1/4,04#1/8,05#1/16,06#1/32";
  CDropDownMenu::MarkCurrent(g_Transport.m_GridType, menu);
  if (int e = Open(left, bottom, menu)) g_Transport.SetGrid(e);
}

void CHeaderMenus::PickMetre(int left, int bottom) {
  char menu[] = "04#4/4,03#3/4,02#2/4";
  CDropDownMenu::MarkCurrent(g_Transport.m_BeatsPerBar, menu);
  const int e = Open(left, bottom, menu);
  if (!e) return;
  m_Studio.ApplyMetre(e);
}

void CHeaderMenus::PickTempo(int left, int bottom) {
  char menu[] =
      "01#100 bpm,02#110 bpm,03#120 bpm,04#130 bpm,05#140 bpm,06#150 bpm,07#160 bpm,08#170 bpm,09#180 bpm,"
      "10#190 bpm,11#200 bpm,00,99User Defined";
  CDropDownMenu::MarkCurrent(TempoItem(g_Transport.m_Tempo), menu);
  const int e = Open(left, bottom, menu);
  if (!e) return;
  if (e != kUserTempo) return m_Studio.ApplyTempo(e * kMenuTempoStep + kMenuTempoBase);
  // The dialog opens over a fresh frame, not over the closed menu.
  m_Studio.DrawFrame();
  int tempo = g_Transport.m_Tempo;
  if (TempoDialog(m_Studio.m_Surface, &tempo) == kDialogOk) m_Studio.ApplyTempo(tempo);
}

void CHeaderMenus::PickTool() {
  const int e = Open(kToolMenuX, kToolMenuY, "01Move,02Pen,03Eraser");
  if (e >= 1 && e <= 3) m_Studio.m_EditTool = e - 1;
}

// First the parameter list (instrument, mixer channel, effect slot), then
// the parameter of that list.
void CHeaderMenus::PickLane() {
  const int source = Open(kToolMenuX, kToolMenuY, "01Instrument,02Mixer,03Effect 1,04Effect 2,05Effect 3");
  if (source < 1 || source > CLaneSource::kSources) return;
  CPageOwner* owner = CLaneSource::Owner(m_Studio, g_CurrentChannel, source - 1);
  const int param = Open(kToolMenuX, kParamMenuY, BuildControllerMenu(owner, 0));
  if (param < 1) return;
  m_Studio.SelectLane(source - 1, param - 1);
}

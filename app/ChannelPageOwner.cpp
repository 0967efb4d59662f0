/*
 * Lays out two pages of controls once, in the constructor, and from then on only refreshes their
 * title and values when GetPage hands them out. HandleEvent sorts a widget's event by id and
 * passes it to one handler; all but the scroll bar's act on g_CurrentChannel as it is at that
 * moment. Instrument and effect changes run as a callable inside the studio's RecordSlotChange and
 * are followed by a screen refresh request; solo and mixer scrolling use neither.
 */
#include "app/ChannelPageOwner.h"

#include <algorithm>
#include <cstdio>

#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "platform/ProgramGlobals.h"
#include "ui/DropDownMenu.h"
#include "ui/Widget.h"

namespace {
constexpr uint8_t BUTTON = PARAM_KIND_BUTTON;
constexpr uint16_t kTypeFlags = WIDGET_RADIO | WIDGET_SMALL_SHEET | WIDGET_LABEL_RIGHT;
constexpr uint16_t kSlotFlags = WIDGET_SMALL_SHEET | WIDGET_LABEL_RIGHT;
constexpr int kTypeStyle = 4, kSlotStyle = 5, kSoloStyle = 2;
constexpr int kTypeX = 20, kSlotX = 80, kSoloX = 204, kSoloY = 34;
constexpr int kFrameId = 255;  // never a command
// One row of Set and Clear per insert slot, 72 pixels apart like the strip's rows.
constexpr int kSlotRowY = 97, kSlotRowPitch = 72, kClearBelowSet = 18;
constexpr int kMenuRight = 1, kMenuBelow = 4;
const char* const kEffectMenu = "01Delay,02Reverb,07Reverb 2,03Chorus,05Phaser,04Distortion,06HP/LP Filter,08Gapper";

struct TypeRow {
  int type, y;
  const char* label;
};
// Rows stand in display order, not in the order of the type codes: the third row is code 4. The
// code is both the button's id and the type that gets set.
constexpr TypeRow kTypeRows[] = {{0, 40, "None"},
                                 {1, 60, "Classic Synthesizer"},
                                 {4, 80, "Pad Synthesizer"},
                                 {2, 100, "Sampler"},
                                 {3, 120, "Drum Machine"}};
}  // namespace

CChannelPageOwner::CChannelPageOwner(CStudio& studio) : m_Studio(studio) {
  m_Name = "Studio";
  m_Page[kTypeFrame] = MakeParamDesc(kFrameId, kTypePage, PARAM_KIND_LABEL, WIDGET_TITLE, 0, 10, 10, 0, 0, 0, "");
  for (int i = 0; i < 5; ++i) {
    const TypeRow& row = kTypeRows[i];
    const uint16_t flags = static_cast<uint16_t>(kTypeFlags | (i == 0 ? WIDGET_GROUP_START : 0));
    m_Page[kFirstTypeButton + i] =
        MakeParamDesc(row.type, kTypePage, BUTTON, flags, kTypeStyle, kTypeX, row.y, 0, 1, 0, row.label);
  }
  // Each slot takes two neighbouring ids, the even one for Set and the odd one for Clear: slot 1
  // gets 202 at y 169 and 203 at y 187. HandleEvent relies on this pairing.
  for (int slot = 0; slot < 3; ++slot) {
    const int y = kSlotRowY + kSlotRowPitch * slot;
    m_Page[kFirstSlotEntry + 2 * slot] = MakeParamDesc(kFirstSlotButton + 2 * slot, kSlotControlsPage, BUTTON,
                                                       kSlotFlags, kSlotStyle, kSlotX, y, 0, 1, 0, "Set");
    m_Page[kFirstSlotEntry + 2 * slot + 1] =
        MakeParamDesc(kFirstSlotButton + 2 * slot + 1, kSlotControlsPage, BUTTON, kSlotFlags, kSlotStyle, kSlotX,
                      y + kClearBelowSet, 0, 1, 0, "Clear");
  }
  m_Page[kSoloEntry] =
      MakeParamDesc(kSolo, kSlotControlsPage, BUTTON, WIDGET_TOGGLE, kSoloStyle, kSoloX, kSoloY, 0, 1, 0, "Solo");
}

bool CChannelPageOwner::Handles(int id) {
  return (id >= kFirstType && id <= kLastType) || id == kMixerScrollBar || (id >= kFirstSlotButton && id <= kSolo);
}

// The caller gets pointers into this object, and the frame's label points at m_Title, so the next
// call rewrites what an earlier one handed out.
bool CChannelPageOwner::GetPage(ParamDesc** first, int* count) {
  const int channel = g_CurrentChannel;
  std::snprintf(m_Title, sizeof m_Title, "Voice: %02d", channel + 1);
  m_Page[kTypeFrame].label = m_Title;
  const int type = m_Studio.GetInstrumentType(channel);
  for (int i = 0; i < 5; ++i)
    StoreParamValue(&m_Page[kFirstTypeButton + i], kTypeRows[i].type == type ? 1.0f : 0.0f);
  // The engine counts the soloed channel from 1 and keeps 0 for no solo, so channel index 3 is lit
  // when GetSolo returns 4.
  StoreParamValue(&m_Page[kSoloEntry], g_Engine.GetSolo() == channel + 1 ? 1.0f : 0.0f);
  *first = m_Page;
  *count = kEntries;
  return true;
}

bool CChannelPageOwner::HandleEvent(CWidget* widget) {
  // Nothing here is a controller parameter.
  if (!widget || (widget->m_Flags & CONTROLLER_EVENT)) return false;
  const int id = widget->m_Id;
  if (id >= kFirstType && id <= kLastType) return SetInstrumentType(id, widget->m_Value);
  if (id == kMixerScrollBar) return ScrollMixer(widget->m_Value);
  if (id == kSolo) return Solo(widget->m_Value);
  // Id 203 gives 3: slot 3 / 2 = 1, and the odd remainder means Clear. Solo's 206 would come out
  // as slot 3, so the range stops before it.
  if (id >= kFirstSlotButton && id < kSolo) {
    const int slot = (id - kFirstSlotButton) / 2;
    return (id - kFirstSlotButton) % 2 == 0 ? ChooseEffect(slot, *widget) : ClearEffect(slot);
  }
  return false;
}

bool CChannelPageOwner::SetInstrumentType(int type, float value) {
  // Only the radio button that goes on chooses.
  if (value == 0.0f) return true;
  m_Studio.RecordSlotChange("Set Instrument", g_CurrentChannel, CChannelSlotStep::kInstrumentSlot,
                            [&] { m_Studio.SetInstrumentType(g_CurrentChannel, type); });
  m_Studio.RequestScreenRefresh();
  return true;
}

bool CChannelPageOwner::ChooseEffect(int slot, const CWidget& button) {
  // The number before each menu entry comes back as the effect's type code, so entries can be
  // reordered but not renumbered; 0 means nothing was picked and leaves the slot and the history
  // alone.
  const int type = g_DropDownMenu.Open(m_Studio.m_Surface, button.m_Left + kMenuRight, button.m_Bottom + kMenuBelow,
                                       kEffectMenu);
  if (type == 0) return true;
  // The same type again makes a new effect: the slot starts from the defaults.
  m_Studio.RecordSlotChange("Set Effect", g_CurrentChannel, slot,
                            [&] { m_Studio.SetEffect(g_CurrentChannel, slot, type); });
  m_Studio.RequestScreenRefresh();
  return true;
}

bool CChannelPageOwner::ClearEffect(int slot) {
  m_Studio.RecordSlotChange("Clear Effect", g_CurrentChannel, slot,
                            [&] { m_Studio.RemoveEffectSlot(g_CurrentChannel, slot); });
  m_Studio.RequestScreenRefresh();
  return true;
}

// Notes still sounding on the channels that go quiet would hang there.
bool CChannelPageOwner::Solo(float value) {
  m_Studio.ReleaseAllNotes();
  g_Engine.SetSolo(value != 0.0f ? g_CurrentChannel + 1 : 0);
  return true;
}

bool CChannelPageOwner::ScrollMixer(float value) {
  const int first = std::clamp(ParamValueToInt(value), 0, CMasterMixerPage::kLastFirstChannel);
  // A drag that stays on the same column ends here, before the mixer columns are shown again.
  if (first == m_Studio.m_FirstMixerChannel) return true;
  m_Studio.m_FirstMixerChannel = first;
  m_Studio.MixerScreen().ShowMixerColumns(first);
  return true;
}

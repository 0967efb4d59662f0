#pragma once
#include "ui/PageOwner.h"

class CStudio;

// The application's controls on the instrument and mixer screens (the
// studio's page owner hands them on): page 0
// chooses the current channel's instrument type (ids 0..4, the type codes),
// page 1 sets and clears the channel's three insert effects and solos it
// (ids 200..206, laid over the channel strip's page), and id 104 is the
// master mixer's first-channel scroll bar. A change that replaces an object
// asks the studio to enter the screen again once the press is over. Main
// thread only.
class CChannelPageOwner : public CPageOwner {
public:
  static constexpr int kTypePage = 0, kSlotControlsPage = 1;
  static constexpr int kFirstType = 0, kLastType = 4;
  static constexpr int kMixerScrollBar = 104;
  static constexpr int kFirstSlotButton = 200, kSolo = 206;

  explicit CChannelPageOwner(CStudio& studio);

  bool HandleEvent(CWidget* widget) override;
  // Both pages, with the current channel's title and values.
  bool GetPage(ParamDesc** first, int* count) override;
  // Whether the owner carries out the id.
  static bool Handles(int id);

private:
  enum Entry { kTypeFrame, kFirstTypeButton, kFirstSlotEntry = kFirstTypeButton + 5, kSoloEntry = kFirstSlotEntry + 6,
               kEntries };

  bool SetInstrumentType(int type, float value);
  bool ChooseEffect(int slot, const CWidget& button);
  bool ClearEffect(int slot);
  bool Solo(float value);
  bool ScrollMixer(float value);

  CStudio& m_Studio;
  ParamDesc m_Page[kEntries];
  char m_Title[24] = {};
};

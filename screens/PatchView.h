#pragma once

class CFileList;
class CPageOwner;
class CSongSlots;
class CSurface;

// View 1 of the instrument screen: the patches of the current channel's
// instrument type in the file list, with the application's patch buttons
// below it. A channel without an instrument shows nothing.
class CPatchView {
public:
  CPatchView(CFileList& files, CPageOwner& owner, const CSongSlots& slots)
      : m_Files(files), m_Owner(owner), m_Slots(slots) {}

  // Aims the list at the "patches" folder with the instrument's pattern and
  // builds the page list (left empty without an instrument).
  void Show();
  void Draw(CSurface& surface);
  // Whether the list is on screen: the channel has an instrument.
  bool ShowsFileList() const;

private:
  CFileList& m_Files;
  CPageOwner& m_Owner;
  const CSongSlots& m_Slots;
};

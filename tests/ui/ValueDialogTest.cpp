#include "ui/ValueDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/DialogFixture.h"
#include "ui/SongFinishDialog.h"
#include "ui/TempoDialog.h"
#include "ui/TrackNameDialog.h"

namespace {
using ValueDialogTest = DialogFixture;

// Pixels of a colour inside a rectangle of the last frame.
int CountColour(const CHeadlessWindow& window, const DialogRect& rect, uint16_t colour) {
  std::vector<uint16_t> frame = window.Frame();
  int count = 0;
  for (int y = rect.y0; y < rect.y1; ++y)
    for (int x = rect.x0; x < rect.x1; ++x) count += frame[static_cast<size_t>(y) * kScreenWidth + x] == colour;
  return count;
}
}  // namespace

TEST_F(ValueDialogTest, NumbersOutsideTheRangeAreRefusedAndKeepTheDialogOpen) {
  // Typing replaces the value the dialog opens with; a refused value leaves
  // the dialog open, so the Esc that follows it cancels and changes nothing.
  struct Case {
    int (*dialog)(CScreenSurface&, int*);
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {
      {TempoDialog, "97", true},       {TempoDialog, "30", true},        {TempoDialog, "500", true},
      {TempoDialog, "29", false},      {TempoDialog, "501", false},      {TempoDialog, "", false},
      {SongFinishDialog, "1", true},   {SongFinishDialog, "999", true},  {SongFinishDialog, "0", false},
      {SongFinishDialog, "1000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    int value = 120;
    Key(VK_DELETE);  // the opening value is selected: Delete empties the field
    Type(c.typed);
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    int result = c.dialog(m_Screen, &value);
    EXPECT_EQ(result, c.accepted ? 1 : 2);
    EXPECT_EQ(value, c.accepted ? std::stoi(c.typed) : 120);
    Drain();
    // The Esc of an accepted case is left over: the next case must not see it.
    m_Window.Pump();
    Drain();
  }
}

TEST_F(ValueDialogTest, EscapeTheCancelButtonAndTheWindowClosingChangeNothing) {
  int tempo = 140;
  Type("250");
  Key(VK_ESCAPE);
  EXPECT_EQ(TempoDialog(m_Screen, &tempo), 2);
  EXPECT_EQ(tempo, 140);

  Type("250");
  Tap(CValueDialog::kCancelRect.x0 + 5, CValueDialog::kCancelRect.y0 + 5);
  EXPECT_EQ(SongFinishDialog(m_Screen, &tempo), 2);
  EXPECT_EQ(tempo, 140);

  Type("250");
  m_Window.InjectClose();
  EXPECT_EQ(TempoDialog(m_Screen, &tempo), 2);
  EXPECT_EQ(tempo, 140);
  std::vector<uint32_t> left = Drain();
  ASSERT_EQ(left.size(), 1u) << "the close request goes back to the main loop";
  EXPECT_EQ(left[0], MSG_CLOSE);
}

TEST_F(ValueDialogTest, OkButtonArrowsAndCaretEditTheValue) {
  int tempo = 120;
  Key(VK_UP);  // 121, the caret at its end
  Key(VK_UP);  // 122
  Key(VK_LEFT);
  Key(VK_BACK);  // "12", the caret after the 1
  Type("9");     // "192"
  Tap(CValueDialog::kOkRect.x0 + 5, CValueDialog::kOkRect.y0 + 5);
  EXPECT_EQ(TempoDialog(m_Screen, &tempo), 1);
  EXPECT_EQ(tempo, 192);

  int finish = 998;
  for (int i = 0; i < 5; ++i) Key(VK_UP);  // stops at the top of the range
  Key(VK_RETURN);
  EXPECT_EQ(SongFinishDialog(m_Screen, &finish), 1);
  EXPECT_EQ(finish, 999);
}

TEST_F(ValueDialogTest, TrackNamesAreCutTo63CharactersAndCancelKeepsTheOldOne) {
  char name[64] = "Bass";
  Type(std::string(70, 'n').c_str());
  Key(VK_RETURN);
  EXPECT_EQ(TrackNameDialog(m_Screen, name), 1);
  EXPECT_EQ(std::string(name), std::string(63, 'n'));

  char kept[64] = "Lead";
  Key(VK_END);
  Type(" 2");
  Key(VK_ESCAPE);
  EXPECT_EQ(TrackNameDialog(m_Screen, kept), 2);
  EXPECT_STREQ(kept, "Lead");

  Key(VK_END);
  Type(" Ä");  // any keyboard layout: the letter arrives in the narrow set
  Key(VK_RETURN);
  EXPECT_EQ(TrackNameDialog(m_Screen, kept), 1);
  EXPECT_STREQ(kept, "Lead \xC4");
}

TEST_F(ValueDialogTest, ARefusedValueStaysInTheFieldAndTheLabelTurnsToTheWarningColour) {
  static const CValueDialog::Setup kTempo{"Set Tempo", "Tempo: 30 - 500 bpm", 5, true, 30, 500};
  CValueDialog dialog(m_Screen, kTempo, "120");
  dialog.Start();
  const DialogRect label{CValueDialog::kFieldRect.x0, CValueDialog::kLabelY, CValueDialog::kFieldRect.x1,
                         CValueDialog::kFieldRect.y0};
  const uint16_t warning = DialogColour(DialogPaint::Warning);
  EXPECT_EQ(CountColour(m_Window, label, warning), 0);
  for (char c : std::string("29")) dialog.HandleMessage({MSG_CHAR, static_cast<uintptr_t>(c), 0});
  EXPECT_EQ(dialog.HandleMessage({MSG_KEY_DOWN, VK_RETURN, 0}), ModalStep::Continue);
  EXPECT_TRUE(dialog.Refused());
  EXPECT_EQ(dialog.Text(), "29");
  EXPECT_GT(CountColour(m_Window, label, warning), 20) << "the label shows the refusal";
  dialog.HandleMessage({MSG_CHAR, '0', 0});
  EXPECT_FALSE(dialog.Refused());
  EXPECT_EQ(dialog.HandleMessage({MSG_KEY_DOWN, VK_RETURN, 0}), ModalStep::Done);
  EXPECT_EQ(dialog.Result(), 1);
  EXPECT_EQ(dialog.Value(), 290);
}

// The in-screen file list: what it lists and in which order, its rows and
// scroll bar, taps, and names too long for a row.
#include "ui/FileList.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/BitmapFont.h"
#include "gfx/Colour.h"
#include "gfx/Surface.h"
#include "ui/PageBuilder.h"
#include "ui/Slider.h"
#include "ui/UiResources.h"
#include "ui/WidgetList.h"

namespace fs = std::filesystem;

namespace {
// Gives each test its own temporary folder and a list of 19 rows that takes only *.song. SetUp
// leaves the list without a folder: a test first makes its files and then calls SetFolder, so that
// they are there when the names are read.
class FileListTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LoadUiFonts());
    // mkdtemp writes the final name over the six X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/filelist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Folder = pattern;
    m_List.SetFont(&GetUiFont(UiFont::Small2));
    m_List.SetGeometry(10, 28, 210, 19);
    m_List.SetPattern("*.song");
  }
  void TearDown() override { fs::remove_all(m_Folder); }
  void Touch(const std::string& name) { std::ofstream(m_Folder + "/" + name) << "x"; }
  // A y one pixel inside the given row, counted from the first visible row and not from the first
  // entry. The 28 repeats the top passed to SetGeometry, so the two must change together.
  int RowY(int row) { return 28 + row * GetUiFont(UiFont::Small2).Height() + 1; }

  std::string m_Folder;
  CFileList m_List;
};
}  // namespace

TEST_F(FileListTest, ListsMatchingFilesOnlySortedWithoutRegardToCase) {
  for (const char* name : {"b.song", "A.SONG", "c.poly", "a2.song", "Zed.song"}) Touch(name);
  // A folder whose name fits the pattern must still be left out. With c.poly failing the pattern,
  // four of the five files remain.
  fs::create_directory(m_Folder + "/folder.song");
  m_List.SetFolder(m_Folder.c_str());
  ASSERT_EQ(m_List.Count(), 4);
  // Plain byte order would put Zed.song second, as capitals come before small letters. A.SONG
  // precedes a2.song because '.' sorts before '2'.
  const char* expected[] = {"A.SONG", "a2.song", "b.song", "Zed.song"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m_List.Entry(i), expected[i]);
  EXPECT_EQ(m_List.Selected(), 0);
  EXPECT_STREQ(m_List.SelectedName(), "A.SONG");

  // A folder that does not exist gives an empty list, and SelectedName then returns an empty
  // string, not null.
  CFileList missing;
  missing.SetPattern("*.song");
  missing.SetFolder((m_Folder + "/none").c_str());
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_STREQ(missing.SelectedName(), "") << "an empty list names nothing";
}

TEST_F(FileListTest, KeepsTheFirstThousandNames) {
  // The names run from s10000 to s11004, all with five digits, so text order is also number order.
  for (int i = 0; i < 1005; ++i) Touch("s" + std::to_string(10000 + i) + ".song");
  m_List.SetFolder(m_Folder.c_str());
  ASSERT_EQ(m_List.Count(), CFileList::kMaxEntries);
  // Folders are read in no fixed order, so the limit has to apply to the sorted names: the last
  // one kept is 10000 + 999.
  EXPECT_EQ(m_List.Entry(999), "s10999.song");
}

TEST_F(FileListTest, TwentyFiveSongsInNineteenRowsScrollByTheBar) {
  for (int i = 0; i < 25; ++i) Touch("song" + std::to_string(10 + i) + ".song");
  m_List.SetFolder(m_Folder.c_str());
  CWidgetList* page = BuildPage(&m_List, 0, 0, 0);
  ASSERT_EQ(page->Count(), 1);
  CWidget* bar = page->At(0);
  EXPECT_EQ(bar->m_Minimum, 0.0f);
  // 25 entries less 19 rows leave 6 as the highest first row.
  EXPECT_EQ(bar->m_Maximum, 6.0f);
  EXPECT_EQ(bar->m_Value, 6.0f) << "the bar's top shows the start";
  EXPECT_EQ(m_List.FirstVisible(), 0);
  // The slider's value runs against the list: the first visible entry is 6 minus the value.
  // SetValue tells the slider's owner, here the list, which scrolls.
  static_cast<CSlider*>(bar)->SetValue(0.0f);
  EXPECT_EQ(m_List.FirstVisible(), 6) << "the bottom shows entries 6..24";

  // Taps pick the entry under them; the selected one again changes nothing.
  EXPECT_TRUE(m_List.Tap(50, RowY(2)));
  // Row 2 with 6 entries scrolled away is entry 6 + 2 = 8.
  EXPECT_EQ(m_List.Selected(), 8);
  EXPECT_FALSE(m_List.Tap(50, RowY(2)));
  EXPECT_EQ(m_List.Selected(), 8);
  // The list covers x from 10 to 219, so 225 lies to its right.
  EXPECT_FALSE(m_List.Tap(225, RowY(2))) << "beside the list";
  EXPECT_FALSE(m_List.Tap(50, 20)) << "above the list";

  // Refresh starts over; a later page of another owner takes the slider
  // from the pool, and the list then leaves it alone.
  m_List.Refresh();
  EXPECT_EQ(m_List.FirstVisible(), 0);
  EXPECT_EQ(bar->m_Value, 6.0f);
  CPageOwner other;
  bar->m_Owner = &other;
  // 3 differs from the 6 that Refresh would write, so a list still moving the slider would show
  // here.
  bar->m_Value = 3.0f;
  m_List.Refresh();
  EXPECT_EQ(bar->m_Value, 3.0f);
}

TEST_F(FileListTest, DrawsItsWellTheSelectedRowAndShortensLongNames) {
  const std::string longName(60, 'W');
  Touch("a.song");
  Touch(longName + ".song");
  m_List.SetFolder(m_Folder.c_str());
  const CBitmapFont& font = GetUiFont(UiFont::Small2);
  const std::string shown = m_List.ShortenedText(longName + ".song", 195);
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  const std::string kept = shown.substr(0, shown.size() - 3);
  // The limit of 195 holds for the text before the dots; the dots come on top of it.
  EXPECT_LE(font.TextWidth(kept.c_str()), 195);
  EXPECT_GT(font.TextWidth((kept + "W").c_str()), 195) << "cut at the first character that passes";
  EXPECT_EQ(m_List.ShortenedText("a.song", 195), "a.song");

  CSurface surface;
  ASSERT_TRUE(surface.Create(240, 320));
  // A colour used nowhere in the list, so that untouched pixels can be told from drawn ones.
  surface.Clear(MakeColour(1, 2, 3));
  m_List.Draw(surface);
  const int h = font.Height();
  // The outline runs one pixel outside the rows: 10 - 1 and 28 - 1 here, 10 + 210 and 28 + 19 rows
  // at the opposite corner.
  EXPECT_EQ(surface.GetPixel(9, 27), MakeColour(0, 0, 0)) << "outline";
  EXPECT_EQ(surface.GetPixel(220, 28 + 19 * h), MakeColour(0, 0, 0));
  EXPECT_EQ(surface.GetPixel(221, 100), MakeColour(1, 2, 3)) << "nothing outside";
  EXPECT_EQ(surface.GetPixel(200, 28), MakeColour(82, 132, 181)) << "the selected row";
  EXPECT_EQ(surface.GetPixel(200, 28 + h + 1), MakeColour(84, 64, 64)) << "the well";
  int white = 0;
  for (int x = 15; x < 220; ++x)
    for (int y = 28 + h; y < 28 + 2 * h; ++y) white += surface.GetPixel(x, y) == MakeColour(255, 255, 255);
  EXPECT_GT(white, 20) << "the second row's text";
}

// The bundled patches stand beside the user's: one list, sorted as one; a
// user's file hides the bundled one of its name; the selection knows its folder.
TEST_F(FileListTest, ABundledFolderIsListedBesideTheOwnOneAndKnowsWhichIsWhich) {
  const std::string bundled = m_Folder + "/bundled", own = m_Folder + "/own";
  fs::create_directory(bundled);
  fs::create_directory(own);
  for (const char* name : {"b.song", "same.song", "d.poly"}) std::ofstream(bundled + "/" + name) << "x";
  // same.song is in both folders and d.poly fails the pattern, so 2 + 3 names make 4 rows.
  for (const char* name : {"a.song", "same.song", "c.song"}) std::ofstream(own + "/" + name) << "x";
  m_List.SetBundledFolder(bundled.c_str());
  m_List.SetFolder(own.c_str());
  struct Row {
    const char* name;
    bool bundled;
  };
  const Row expected[] = {{"a.song", false}, {"b.song", true}, {"c.song", false}, {"same.song", false}};
  ASSERT_EQ(m_List.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    // Row 0 is already selected after SetFolder, so its tap changes nothing and returns false.
    ASSERT_TRUE(m_List.Tap(20, RowY(i)) || i == 0);
    EXPECT_EQ(m_List.SelectedName(), std::string(expected[i].name));
    EXPECT_EQ(m_List.SelectedIsBundled(), expected[i].bundled) << expected[i].name;
    EXPECT_EQ(m_List.SelectedPath(), (expected[i].bundled ? bundled : own) + "/" + expected[i].name);
  }
  // Without a bundled folder (or with the same one, as a portable folder has) each file shows once.
  m_List.SetBundledFolder(own.c_str());
  m_List.Refresh();
  // Listing the folder twice would give six rows; each name appears once and counts as the user's
  // own.
  EXPECT_EQ(m_List.Count(), 3);
  EXPECT_FALSE(m_List.SelectedIsBundled());
}

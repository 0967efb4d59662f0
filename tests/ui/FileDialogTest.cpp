/*
 * Drives the open and save file dialogs against a temporary folder on disk and checks the list
 * they show, the path they hand back and what they refuse. Input reaches a dialog in two ways.
 * Tests that call OpenFileDialog or SaveFileDialog queue their taps, keys and text first, because
 * the call runs its own modal loop and returns once the dialog has closed. Tests that look at a
 * dialog between two inputs build a CFileDialog, call Open, then Start if input follows, and pass
 * messages to HandleMessage directly. The fixture routes the replace question to a recorder, so
 * nobody has to answer it.
 */
#include "ui/FileDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileLocations.h"
#include "platform/InputMessages.h"
#include "tests/ui/DialogFixture.h"
#include "ui/OpenFileDialog.h"
#include "ui/ReplaceQuestion.h"
#include "ui/SaveFileDialog.h"

namespace {
// The replace question as the test answers it, with what it was asked.
struct Question {
  // No is the default, so a test has to opt in before a file may be replaced.
  bool answer = false;
  std::vector<std::string> asked;
  // Static, because it is installed as a plain function pointer; the context pointer leads back to
  // the recording object. Title and name are joined by a space, which is why a test expects
  // "Replace? demo.song".
  static bool Ask(void* context, CScreenSurface&, const char* title, const char* fileName) {
    Question* self = static_cast<Question*>(context);
    self->asked.push_back(std::string(title) + " " + fileName);
    return self->answer;
  }
};

class FileDialogTest : public DialogFixture {
protected:
  // The folder is checked first because CTestFolder leaves its path empty when it can't be
  // created. Dialogs whose path names no folder, such as "unchanged", start in the one set here.
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_FALSE(m_Root.Path().empty());
    SetFileDialogFolder(m_Root.Path().c_str());
    SetReplaceQuestion(&Question::Ask, &m_Question);
  }
  // The installed question points into m_Question, so it is taken out here, before the fixture's
  // members are destroyed.
  void TearDown() override {
    SetReplaceQuestion(nullptr, nullptr);
    SetFileDialogFolder(nullptr);
    DialogFixture::TearDown();
  }
  // A point inside the list's row on screen (0 = the top row shown).
  void TapRow(int row) {
    // Rows count from the top one shown, so in an unscrolled list ".." is row 0 and the first real
    // entry is row 1.
    Tap(CFileDialog::kListRect.x0 + 30, CFileDialog::kListRect.y0 + 1 + row * CFileDialog::kRowHeight + 8);
  }
  static std::vector<std::string> Labels(const CScrollList& list) {
    std::vector<std::string> labels;
    for (int i = 0; i < list.Count(); ++i) labels.push_back(list.Item(i).label);
    return labels;
  }

  CTestFolder m_Root;
  Question m_Question;
};
}  // namespace

// Mixed case in the names shows that sorting ignores it: by character code "Zed" would come before
// "b folder". Names starting with a dot are left out, folders and files alike, and "kick.WAV"
// passes the ".wav" filter.
TEST_F(FileDialogTest, ListsFoldersFirstThenTheFilesTheFilterLetsThroughEachByName) {
  for (const char* folder : {"b folder", "A folder", "Zed", ".git"}) m_Root.Folder(folder);
  for (const char* file : {"snare.wav", "kick.WAV", "Apple.wav", "notes.txt", ".hidden.wav", "song.mid"})
    m_Root.File(file);

  CFileDialog wav(m_Screen, FileDialogMode::Open, "Load Sample", ".wav", nullptr, 256);
  wav.Open(m_Root.Path(), "");
  EXPECT_EQ(Labels(wav.List()),
            (std::vector<std::string>{"..", "A folder", "b folder", "Zed", "Apple.wav", "kick.WAV", "snare.wav"}));
  // Items 3 and 4 are "Zed" and "Apple.wav", the two sides of the border between folders and
  // files.
  EXPECT_TRUE(wav.List().Item(3).folder);
  EXPECT_FALSE(wav.List().Item(4).folder);
  EXPECT_TRUE(wav.Note().empty());

  // A filter is a label and a pattern, each ended by a zero byte; the literal's own terminator
  // adds the last zero that closes the list.
  static const char kMidi[] = "MIDI Files (*.mid)\0*.mid\0";
  CFileDialog midi(m_Screen, FileDialogMode::Open, "Import MIDI", nullptr, kMidi, 256);
  midi.Open(m_Root.Path(), "");
  EXPECT_EQ(Labels(midi.List()), (std::vector<std::string>{"..", "A folder", "b folder", "Zed", "song.mid"}));
}

TEST_F(FileDialogTest, BrowsesIntoAFolderAndOpensTheFileTappedTwiceAsItIsSpelled) {
  m_Root.Folder("samples");
  m_Root.Folder("samples/sub");
  m_Root.File("samples/kick.WAV");
  m_Root.File("samples/snare.wav");
  // One tap enters a folder, while a file needs a second tap on the same row.
  TapRow(1);  // "samples" under ".."
  TapRow(2);  // ".." "sub" "kick.WAV": picks it
  TapRow(2);  // and again: opens it
  char path[256] = "unchanged";
  ASSERT_TRUE(OpenFileDialog(m_Screen, "Load Sample", path, sizeof path, ".wav", nullptr));
  EXPECT_EQ(std::string(path), m_Root.At("samples/kick.WAV"));

  // The next dialog starts where this one chose; keys and typing work as taps do.
  Key(VK_DOWN);  // ".."
  Key(VK_DOWN);  // "sub"
  Key(VK_RETURN);
  // "sub" is empty, so ".." is its sole row and one Down reaches it.
  Key(VK_DOWN);
  Key(VK_RETURN);  // ".." back up into samples, "sub" selected again
  Type("snare.wav");
  Key(VK_RETURN);
  ASSERT_TRUE(OpenFileDialog(m_Screen, "Load Sample", path, sizeof path, ".wav", nullptr));
  EXPECT_EQ(std::string(path), m_Root.At("samples/snare.wav"));
}

TEST_F(FileDialogTest, OpeningRefusesMissingFilesAndPathsLongerThanTheBufferAndCancelChangesNothing) {
  m_Root.File("kick.wav");
  struct Case {
    const char* typed;
    size_t size;
  };
  // The second buffer is too short: "/kick.wav" and the terminator need 10 bytes beyond the
  // folder's path, and it has 5.
  const Case cases[] = {{"missing.wav", 256}, {"kick.wav", m_Root.Path().size() + 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    Key(VK_RETURN);  // refused: the dialog stays open
    Key(VK_ESCAPE);
    // Filled to the end with 'u', so even a partial write by a refused or cancelled dialog would
    // show.
    std::vector<char> path(c.size, 'u');
    path.back() = '\0';
    EXPECT_FALSE(OpenFileDialog(m_Screen, "Load Sample", path.data(), path.size(), ".wav", nullptr));
    EXPECT_EQ(std::string(path.data()), std::string(c.size - 1, 'u'));
  }
}

TEST_F(FileDialogTest, SavedNamesGetTheExtensionOnTheFileNameOnly) {
  m_Root.Folder("my.dir");
  struct Case {
    const char* typed;
    const char* saved;
  };
  // "demo" and "demo.txt" both become demo.song without a replace question, since the dialog
  // returns a path and creates no file. A matching extension keeps its spelling, the dot in
  // "my.dir" is not taken for an extension, and ".." is resolved.
  const Case cases[] = {
      {"demo", "demo.song"},
      {"demo.txt", "demo.song"},
      {"Take.SONG", "Take.SONG"},
      {"my.dir/take", "my.dir/take.song"},
      {"my.dir/../back", "back.song"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char path[260];
    std::snprintf(path, sizeof path, "%s/noname.song", m_Root.Path().c_str());
    Type(c.typed);  // replaces the selected default name
    Key(VK_RETURN);
    ASSERT_TRUE(SaveFileDialog(m_Screen, "Save Song", path, sizeof path, ".song", nullptr));
    EXPECT_EQ(std::string(path), m_Root.At(c.saved));
  }
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirstAndNoLeavesItAlone) {
  m_Root.File("demo.song", "old");
  char path[260];
  std::snprintf(path, sizeof path, "%s/noname.song", m_Root.Path().c_str());
  const std::string start = path;

  Type("demo");
  Key(VK_RETURN);  // asked, answered no: still open
  Key(VK_ESCAPE);
  EXPECT_FALSE(SaveFileDialog(m_Screen, "Save Song", path, sizeof path, ".song", nullptr));
  EXPECT_EQ(std::string(path), start);
  EXPECT_EQ(m_Root.Contents("demo.song"), "old");
  // The question names the file with its extension added, not the bare "demo" that was typed.
  EXPECT_EQ(m_Question.asked, (std::vector<std::string>{"Replace? demo.song"}));

  m_Question.answer = true;
  Type("demo");
  Key(VK_RETURN);
  EXPECT_TRUE(SaveFileDialog(m_Screen, "Save Song", path, sizeof path, ".song", nullptr));
  EXPECT_EQ(std::string(path), m_Root.At("demo.song"));
  EXPECT_EQ(m_Question.asked.size(), 2u);

  // Without a question installed nothing is replaced.
  SetReplaceQuestion(nullptr, nullptr);
  // The path still holds demo.song from the save above, so Return alone proposes that file again.
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(SaveFileDialog(m_Screen, "Save Song", path, sizeof path, ".song", nullptr));
}

TEST_F(FileDialogTest, AFolderThatCannotBeReadShowsAnEmptyListAndSaysSo) {
  m_Root.File("plain");
  // One path does not exist and the other is a file, not a folder; both must end in the same note.
  for (const std::string& folder : {m_Root.At("gone"), m_Root.At("plain")}) {
    SCOPED_TRACE(folder);
    CFileDialog dialog(m_Screen, FileDialogMode::Save, "Save Song", ".song", nullptr, 260);
    dialog.Open(folder, "noname.song");
    // The ".." row stays so that the user can climb out, as the second half of this test does.
    EXPECT_EQ(Labels(dialog.List()), (std::vector<std::string>{".."}));
    EXPECT_EQ(dialog.Note(), "This folder cannot be read");
  }

  // A song path in a folder that is gone: saving there is refused, going up works.
  char path[260];
  std::snprintf(path, sizeof path, "%s/gone/noname.song", m_Root.Path().c_str());
  Key(VK_RETURN);  // "Folder not found"
  TapRow(0);       // ".."
  Key(VK_TAB);     // back to the name, which stayed
  Key(VK_RETURN);
  ASSERT_TRUE(SaveFileDialog(m_Screen, "Save Song", path, sizeof path, ".song", nullptr));
  EXPECT_EQ(std::string(path), m_Root.At("noname.song"));
}

TEST_F(FileDialogTest, FiveThousandFilesScrollByKeysAndByTheThumb) {
  // Zero padding makes name order equal number order: with ".." at index 0, take4999.wav is item
  // 5000 of 5001.
  for (int i = 0; i < 5000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "take%04d.wav", i);
    m_Root.File(name);
  }
  CFileDialog dialog(m_Screen, FileDialogMode::Open, "Load Sample", ".wav", nullptr, 256);
  dialog.Open(m_Root.Path(), "");
  dialog.Start();
  const CScrollList& list = dialog.List();
  ASSERT_EQ(list.Count(), 5001);
  ASSERT_EQ(list.Rows(), CFileDialog::kListRows);
  const int lastTop = list.Count() - list.Rows();

  dialog.HandleMessage({MSG_KEY_DOWN, VK_END, 0});
  EXPECT_EQ(list.Selected(), 5000);
  EXPECT_EQ(list.Top(), lastTop);
  EXPECT_EQ(dialog.Field().Text(), "take4999.wav");
  // Page Up moves one row less than the list shows, so with 10 rows the selection would go from
  // 5000 to 4991.
  dialog.HandleMessage({MSG_KEY_DOWN, VK_PRIOR, 0});
  EXPECT_EQ(list.Selected(), 5000 - (list.Rows() - 1));
  dialog.HandleMessage({MSG_KEY_DOWN, VK_HOME, 0});
  EXPECT_EQ(list.Top(), 0);
  // The notch count travels in an unsigned field, so it is widened as a signed value first to keep
  // its sign. Two notches scroll 6 rows, three for each.
  dialog.HandleMessage({MSG_MOUSE_WHEEL, static_cast<uintptr_t>(intptr_t{-2}), 0});  // toward the user
  EXPECT_EQ(list.Top(), 6);
  // Five notches back would be 15 rows, but the list is only 6 down and stops at 0.
  dialog.HandleMessage({MSG_MOUSE_WHEEL, 5, 0});
  EXPECT_EQ(list.Top(), 0);

  // The thumb dragged from the top of the trough to below its bottom.
  const int barX = CFileDialog::kListRect.x1 - CScrollList::kBarWidth / 2;
  const int troughTop = CFileDialog::kListRect.y0 + 1;
  dialog.HandleMessage({MSG_STYLUS_DOWN, 0, PackPosition(barX, troughTop + 2)});
  dialog.HandleMessage({MSG_STYLUS_MOVE, 0, PackPosition(barX, troughTop + 100)});
  // Loose bounds, as the exact row depends on the height of the trough and the thumb.
  EXPECT_GT(list.Top(), 1000);
  EXPECT_LT(list.Top(), 4000);
  dialog.HandleMessage({MSG_STYLUS_MOVE, 0, PackPosition(barX, CFileDialog::kListRect.y1 + 40)});
  dialog.HandleMessage({MSG_STYLUS_UP, 0, PackPosition(barX, CFileDialog::kListRect.y1 + 40)});
  EXPECT_EQ(list.Top(), lastTop);
  // A tap in the trough above the thumb pages back.
  dialog.HandleMessage({MSG_STYLUS_DOWN, 0, PackPosition(barX, troughTop + 2)});
  // The same point that grabbed the thumb earlier now lies above it. Paging here moves the view by
  // a full screen of rows, unlike Page Up.
  dialog.HandleMessage({MSG_STYLUS_UP, 0, PackPosition(barX, troughTop + 2)});
  EXPECT_EQ(list.Top(), lastTop - list.Rows());
}

TEST_F(FileDialogTest, TheWindowClosingEndsTheDialogWithoutAChoice) {
  m_Root.File("kick.wav");
  Type("kick.wav");
  // Queued ahead of Return, which would otherwise open kick.wav.
  m_Window.InjectClose();
  Key(VK_RETURN);
  char path[256] = "unchanged";
  EXPECT_FALSE(OpenFileDialog(m_Screen, "Load Sample", path, sizeof path, ".wav", nullptr));
  EXPECT_STREQ(path, "unchanged");
  std::vector<uint32_t> left = Drain();
  ASSERT_FALSE(left.empty());
  // Return was queued after the close request, so finding the request last shows that the dialog
  // posted it again instead of swallowing it.
  EXPECT_EQ(left.back(), MSG_CLOSE) << "the close request goes back to the main loop";
}

// The places take the dialog to the home folder, the songs folder and
// ~/Music; "~" in a typed path is the home folder; a place that is not there
// says so and the dialog stays where it was.
TEST_F(FileDialogTest, ThePlacesAndTildeReachTheHomeTheSongsAndTheMusicFolders) {
  m_Root.Folder("home");
  m_Root.Folder("home/Music");
  m_Root.File("home/Music/take.wav");
  m_Root.File("home/top.wav");
  m_Root.Folder("songs");
  const char* saved = getenv("HOME");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards the pointer
  // only tells whether HOME was set.
  const std::string previous = saved ? saved : "";
  setenv("HOME", m_Root.At("home").c_str(), 1);
  UseFileLocations(PortableLocations(m_Root.Path()));
  auto centre = [](const DialogRect& r) { return std::make_pair((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); };
  struct Case {
    DialogRect place;
    std::string folder;
  };
  const Case cases[] = {{CFileDialog::kHomeRect, m_Root.At("home")},
                        {CFileDialog::kSongsRect, m_Root.At("songs")},
                        {CFileDialog::kMusicRect, m_Root.At("home/Music")}};
  for (const Case& c : cases) {
    // A new dialog for each place, so that all three start from the root folder.
    CFileDialog dialog(m_Screen, FileDialogMode::Open, "Load Sample", ".wav", nullptr, 256);
    dialog.Open(m_Root.Path(), "");
    dialog.Start();
    const auto [x, y] = centre(c.place);
    dialog.HandleMessage({MSG_STYLUS_DOWN, 0, PackPosition(x, y)});
    dialog.HandleMessage({MSG_STYLUS_UP, 0, PackPosition(x, y)});
    EXPECT_EQ(dialog.Folder(), c.folder);
  }
  Type("~/Music/take.wav");
  Key(VK_RETURN);
  char path[256] = "";
  ASSERT_TRUE(OpenFileDialog(m_Screen, "Load Sample", path, sizeof path, ".wav", nullptr));
  EXPECT_EQ(std::string(path), m_Root.At("home/Music/take.wav"));

  // With Music gone, the place leads nowhere: the dialog must stay in home and show the note.
  std::filesystem::remove_all(m_Root.At("home/Music"));
  CFileDialog dialog(m_Screen, FileDialogMode::Open, "Load Sample", ".wav", nullptr, 256);
  dialog.Open(m_Root.At("home"), "");
  dialog.Start();
  const auto [x, y] = centre(CFileDialog::kMusicRect);
  dialog.HandleMessage({MSG_STYLUS_DOWN, 0, PackPosition(x, y)});
  dialog.HandleMessage({MSG_STYLUS_UP, 0, PackPosition(x, y)});
  EXPECT_EQ(dialog.Folder(), m_Root.At("home"));
  EXPECT_EQ(dialog.Note(), "Folder not found");
  // The file locations and HOME belong to the whole process, so they are put back for later tests.
  // HOME is removed, not set to an empty text, if it did not exist before.
  ForgetFileLocations();
  if (saved) setenv("HOME", previous.c_str(), 1);
  else unsetenv("HOME");
}

// An installed studio: bundled songs and patches in a read-only prefix, the
// musician's files in the XDG folders of the home given (or of the XDG
// variables): the demo songs to start with, saves, exports, the backup and
// its offer at the next start, the preferences, and nothing written under
// the prefix.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/Preferences.h"
#include "audio/Settings.h"
#include "instruments/Instrument.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"
#include "ui/MessagePopup.h"

using namespace file_screen;
namespace fs = std::filesystem;

namespace {
constexpr int kSaveButtonY = 140, kExportWavY = 210, kExportX = 25;
constexpr int kPatchDeleteX = 215;

// Every file under a folder with its size and modification time.
std::set<std::string> Snapshot(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    stat(entry.path().c_str(), &info);
    files.insert(entry.path().string() + " " + std::to_string(info.st_size) + " " +
                 std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec));
  }
  return files;
}

void TapPopupButton(CStudioHarness& studio, const char* title, const char* menu, int index) {
  CMessagePopup layout;
  ASSERT_TRUE(layout.Layout(240, 320, title, menu));
  const PushButton& button = layout.Buttons().Button(index);
  studio.Tap((button.m_Left + button.m_Right) / 2, (button.m_Top + button.m_Bottom) / 2);
}

class InstalledStudio : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/quavrion-installed-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Root = pattern;
  }
  void TearDown() override { fs::remove_all(m_Root); }
  std::string m_Root;
};
}  // namespace

TEST_F(InstalledStudio, KeepsTheMusiciansFilesInTheXdgFoldersAndNeverWritesThePrefix) {
  const std::string home = m_Root + "/home";
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::string config, data, state;
  };
  const Case cases[] = {
      {"XDG variables unset", {{"HOME", home}}, home + "/.config/quavrion", home + "/.local/share/quavrion",
       home + "/.local/state/quavrion"},
      {"XDG variables set",
       {{"HOME", home},
        {"XDG_CONFIG_HOME", m_Root + "/conf"},
        {"XDG_DATA_HOME", m_Root + "/data"},
        {"XDG_STATE_HOME", m_Root + "/state"}},
       m_Root + "/conf/quavrion", m_Root + "/data/quavrion", m_Root + "/state/quavrion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudioHarnessOptions options;
    options.installed = true;
    options.environment = c.environment;
    options.autosaveIntervalMs = 100;
    std::set<std::string> prefixBefore;
    {
      CStudioHarness studio(options);
      prefixBefore = Snapshot(studio.Prefix());
      EXPECT_EQ(studio.Locations().songs, c.data + "/songs");
      // The demo songs, copied at the first start, are what LOAD lists.
      ShowScreen(studio, 5);
      ShowFileView(studio, 0);
      EXPECT_TRUE(SelectInList(studio, "demo.song"));
      EXPECT_TRUE(SelectInList(studio, "jingle.song"));
      EXPECT_EQ(studio.OnStudio([] { return g_Studio.m_FileList.Folder(); }), c.data + "/songs");

      // A save and an export go to the songs folder.
      studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(0, 60, 0, 100, 0); });
      ShowFileView(studio, 1);
      studio.Tap(25, kSaveButtonY);
      studio.Type("mine");
      studio.Key(VK_RETURN);
      EXPECT_EQ(Status(studio), "Song Saved");
      EXPECT_TRUE(fs::exists(c.data + "/songs/mine.song"));
      studio.Tap(kExportX, kExportWavY);
      studio.Type("mine");
      studio.Key(VK_RETURN);
      EXPECT_EQ(Status(studio), "WAV Exported");
      EXPECT_TRUE(fs::exists(c.data + "/songs/mine.wav"));

      // The bundled patches are listed beside the user's and cannot be deleted.
      ASSERT_TRUE(studio.OnStudio([] { return g_Studio.SetInstrumentType(0, INSTRUMENT_POLYSYNTH); }));
      ShowScreen(studio, 3);
      ShowInstrumentView(studio, 1);
      ASSERT_TRUE(SelectInList(studio, "bass.poly"));
      studio.Tap(kPatchDeleteX, kButtonRowY);
      AnswerYes(studio);
      EXPECT_EQ(Status(studio), "Access Denied");

      // An edit not saved is backed up in the state folder, and SIGTERM's
      // request writes the latest.
      studio.OnStudio([] { g_Studio.m_SongEditor.AddNoteAt(0, 64, 0, 100, 0); });
      EXPECT_TRUE(CStudioHarness::WaitUntil([&] { return fs::exists(c.state + "/current.backup"); }, 10000));
      studio.OnStudio([] {
        g_Settings.m_MetronomeVolume = 50;  // a preference to find again
        g_Studio.OnTerminationRequest();
      });
      studio.Close();
      EXPECT_TRUE(fs::exists(c.state + "/current.backup")) << "the backup outlives a SIGTERM";
      EXPECT_TRUE(fs::exists(c.config + "/" + kPreferencesFileName));
      EXPECT_EQ(Snapshot(studio.Prefix()), prefixBefore) << "nothing written under the prefix";
    }
    {
      // The next start offers the backup and reads the preferences back.
      CStudioHarness studio(options);
      TapPopupButton(studio, "Restore Unsaved Song?", "01Yes,02No", 0);
      EXPECT_EQ(studio.OnStudio([] { return midi.NoteCount(0); }), 2);
      EXPECT_EQ(studio.OnStudio([] { return std::string(g_SongPath); }), c.data + "/songs/mine.song");
      EXPECT_EQ(studio.OnStudio([] { return g_Settings.m_MetronomeVolume.load(); }), 50);
      studio.OnStudio([] { g_Studio.m_History.MarkSaved(); });
      studio.Close();
    }
    EXPECT_FALSE(fs::exists(c.state + "/current.backup"));
    fs::remove_all(home);
  }
}

// Where the files live: portable folders, the XDG layout and its defaults,
// and the first start's demo songs.
#include "platform/FileLocations.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Gives each test a fresh temporary root holding an empty usr/bin as the program folder. Variables
// reach ResolveFileLocations through a lookup function, so those tests neither depend on the real
// environment nor change it.
class FileLocationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "quavrion-locations-XXXXXX";
    // mkdtemp writes the final name into its argument, so it gets a mutable copy with its own
    // terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    m_Root = buffer.data();
    // Touch creates files but no folders, so the program folder must exist before a marker can be
    // put in it.
    fs::create_directories(m_Root + "/usr/bin");
  }
  void TearDown() override { fs::remove_all(m_Root); }
  void Touch(const std::string& path) { std::ofstream(path) << "x"; }
  // The lookup reads m_Variables through this and hands out pointers into its strings. A later
  // call replaces the map, which changes what earlier lookups find and ends the life of pointers
  // they returned, so use one environment at a time.
  EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
    m_Variables = std::move(variables);
    return [this](const char* name) {
      auto found = m_Variables.find(name);
      return found == m_Variables.end() ? nullptr : found->second.c_str();
    };
  }
  std::string m_Root;
  std::map<std::string, std::string> m_Variables;
};
}  // namespace

TEST_F(FileLocationsTest, AMarkerOrPreferencesMakeTheProgramFolderPortable) {
  const std::string bin = m_Root + "/usr/bin";
  auto env = Environment({{"HOME", m_Root + "/home"}});
  EXPECT_FALSE(ResolveFileLocations(bin, env).portable) << "no marker: installed";
  for (const char* marker : {"portable", "PREFS.DAT"}) {
    Touch(bin + "/" + marker);
    const FileLocations l = ResolveFileLocations(bin, env);
    EXPECT_TRUE(l.portable) << marker;
    EXPECT_EQ(l.preferences, bin);
    EXPECT_EQ(l.songs, bin + "/songs");
    EXPECT_EQ(l.patches, bin + "/patches");
    EXPECT_EQ(l.state, bin);
    EXPECT_EQ(l.bundledPatches, l.patches);
    // Removed so that the next marker has to make the folder portable alone.
    fs::remove(bin + "/" + marker);
  }
}

TEST_F(FileLocationsTest, InstalledFollowsTheXdgVariablesAndTheirDefaults) {
  const std::string home = m_Root + "/home", bin = m_Root + "/usr/bin";
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string config, songs, state;
  };
  // The slash at the end of "/x/data/" must not be doubled: the songs are expected in
  // "/x/data/quavrion/songs".
  const Case cases[] = {
      {"unset", {{"HOME", home}}, home + "/.config/quavrion", home + "/.local/share/quavrion/songs",
       home + "/.local/state/quavrion"},
      {"set",
       {{"HOME", home}, {"XDG_CONFIG_HOME", "/x/conf"}, {"XDG_DATA_HOME", "/x/data/"}, {"XDG_STATE_HOME", "/x/st"}},
       "/x/conf/quavrion", "/x/data/quavrion/songs", "/x/st/quavrion"},
      // Empty and relative values are to be ignored.
      {"empty or relative",
       {{"HOME", home}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "./st"}},
       home + "/.config/quavrion", home + "/.local/share/quavrion/songs", home + "/.local/state/quavrion"},
  };
  for (const Case& c : cases) {
    const FileLocations l = ResolveFileLocations(bin, Environment(c.env));
    EXPECT_FALSE(l.portable) << c.what;
    EXPECT_EQ(l.preferences, c.config) << c.what;
    EXPECT_EQ(l.songs, c.songs) << c.what;
    // Cuts the five letters of "songs" and puts "patches" there: "/x/data/quavrion/songs" becomes
    // "/x/data/quavrion/patches".
    EXPECT_EQ(l.patches, c.songs.substr(0, c.songs.size() - 5) + "patches") << c.what;
    EXPECT_EQ(l.state, c.state) << c.what;
    // The shipped files are found beside bin/, as a plain path.
    EXPECT_EQ(l.bundledSongs, m_Root + "/usr/share/quavrion/songs") << c.what;
    // No share folder was made in this test, so the bundled paths have to come out right without
    // existing on disk.
    EXPECT_EQ(l.bundledPatches, m_Root + "/usr/share/quavrion/patches") << c.what;
  }
}

TEST_F(FileLocationsTest, TheFirstStartMakesTheFoldersAndCopiesTheDemoSongsOnce) {
  const std::string share = m_Root + "/usr/share/quavrion";
  fs::create_directories(share + "/songs");
  fs::create_directories(share + "/patches");
  for (const char* name : {"demo.song", "jingle.song", "notes.txt"}) Touch(share + "/songs/" + name);
  const FileLocations l = ResolveFileLocations(m_Root + "/usr/bin", Environment({{"HOME", m_Root + "/home"}}));
  std::string error;
  // Not even the home folder exists yet, so the whole chain of parents has to be made for each
  // location.
  ASSERT_TRUE(PrepareUserFolders(l, &error)) << error;
  for (const std::string* folder : {&l.preferences, &l.songs, &l.patches, &l.state})
    EXPECT_TRUE(fs::is_directory(*folder)) << *folder;
  EXPECT_TRUE(fs::exists(l.songs + "/demo.song"));
  EXPECT_TRUE(fs::exists(l.songs + "/jingle.song"));
  EXPECT_FALSE(fs::exists(l.songs + "/notes.txt")) << "only songs are copied";
  EXPECT_TRUE(fs::is_empty(l.patches)) << "the bundled patches are listed from where they are";
  // A demo song the user deleted stays deleted.
  fs::remove(l.songs + "/demo.song");
  // By now the songs folder is there and still holds jingle.song; the second call must succeed
  // without copying again.
  ASSERT_TRUE(PrepareUserFolders(l, &error)) << error;
  EXPECT_FALSE(fs::exists(l.songs + "/demo.song"));
  // A folder that cannot be made is said, with the path.
  FileLocations blocked = l;
  // A regular file stands where a parent folder is needed, so making the folder below it fails
  // whatever rights the test runs with.
  Touch(m_Root + "/file");
  blocked.state = m_Root + "/file/quavrion";
  EXPECT_FALSE(PrepareUserFolders(blocked, &error));
  EXPECT_NE(error.find(m_Root + "/file"), std::string::npos) << error;
}

// ExpandHome takes no lookup, so this test sets HOME in the process itself and must put it back
// for the tests that follow.
TEST_F(FileLocationsTest, ATildeStandsForTheHomeFolder) {
  const char* saved = getenv("HOME");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string previous = saved ? saved : "";
  setenv("HOME", "/home/musician", 1);
  EXPECT_EQ(ExpandHome("~"), "/home/musician");
  EXPECT_EQ(ExpandHome("~/Music/a.song"), "/home/musician/Music/a.song");
  // Only a leading tilde that stands alone or comes before a slash is expanded; one inside a path,
  // or one followed by a name, stays as it is.
  EXPECT_EQ(ExpandHome("/tmp/~/a"), "/tmp/~/a");
  EXPECT_EQ(ExpandHome("~other/a"), "~other/a");
  // A HOME that was not set is removed again, since an empty value would not be the same as none.
  if (saved) setenv("HOME", previous.c_str(), 1);
  else unsetenv("HOME");
}

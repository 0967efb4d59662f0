// A render streamed to its WAV file as it goes: the same bytes as a render
// held in memory and written at the end, whether its length is fixed or
// found by the tail and whether it is shorter or longer than the stream's
// ring; and a write that fails partway leaves no file, nor a temporary one,
// and the file it was to replace untouched.
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#include "app/SongRenderer.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramGlobals.h"

namespace {

const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  unsigned char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  fclose(file);
  return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

class RenderStreamTest : public ::testing::Test {
protected:
  void SetUp() override {
    snprintf(m_Saved, sizeof m_Saved, "%s", g_ProgramDir);
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());  // the default drum kit
    m_Folder = testing::TempDir() + "render_stream_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string command = "rm -rf '" + m_Folder + "' && mkdir -p '" + m_Folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void TearDown() override {
    CAtomicFile::FailWritesAfterForTesting(-1);
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", m_Saved);
  }
  char m_Saved[sizeof g_ProgramDir];
  std::string m_Folder;
};

TEST_F(RenderStreamTest, StreamedFileHasTheBytesOfTheRenderHeldInMemory) {
  struct Case {
    const char* input;
    double seconds;  // 0: the song and its tail
    int threads;
  };
  // The demo song is longer than the ring, the jingle shorter; 40 s runs on
  // far past the demo song's end.
  const Case cases[] = {{"songs/demo.song", 0.0, 1},
                        {"songs/demo.song", 40.0, 4},
                        {"songs/jingle.song", 0.0, 3},
                        {"tests/fixtures/render/synth.song", 1.5, 1}};
  for (const Case& c : cases) {
    RenderOptions options;
    options.input = kRepository + "/" + c.input;
    options.seconds = c.seconds;
    options.threads = c.threads;
    CSongRenderer held, streamed;
    ASSERT_TRUE(held.Render(options)) << held.Message();
    ASSERT_TRUE(held.WriteWav(m_Folder + "/held.wav"));
    ASSERT_TRUE(streamed.RenderToWav(options, m_Folder + "/streamed.wav")) << streamed.Message();
    EXPECT_EQ(streamed.Frames(), held.Frames()) << c.input;
    EXPECT_EQ(streamed.SongEndFrame(), held.SongEndFrame()) << c.input;
    EXPECT_EQ(ReadAll(m_Folder + "/streamed.wav"), ReadAll(m_Folder + "/held.wav")) << c.input << " " << c.seconds;
  }
}

TEST_F(RenderStreamTest, AWriteThatFailsPartwayLeavesNoFileAndTheOldOneWhole) {
  const std::string target = m_Folder + "/out.wav";
  FILE* old = fopen(target.c_str(), "wb");
  ASSERT_TRUE(old);
  fputs("the previous render", old);
  fclose(old);
  RenderOptions options;
  options.input = kRepository + "/songs/demo.song";
  CAtomicFile::FailWritesAfterForTesting(300000);  // a full disk some seconds in
  CSongRenderer renderer;
  EXPECT_FALSE(renderer.RenderToWav(options, target));
  EXPECT_EQ(renderer.Error(), RenderError::WriteFailed);
  CAtomicFile::FailWritesAfterForTesting(-1);
  const std::string text = "the previous render";
  EXPECT_EQ(ReadAll(target), std::vector<unsigned char>(text.begin(), text.end()));
  EXPECT_EQ(FilesIn(m_Folder), std::vector<std::string>{"out.wav"});
}

}  // namespace

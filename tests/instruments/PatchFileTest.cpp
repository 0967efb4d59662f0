// Patch files are written whole or not at all: every write fault during a save
// leaves the previous patch byte for byte (the demo and sound generators save
// the bundled patches this way too).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "instruments/DrumKit.h"
#include "instruments/PadSynth.h"
#include "instruments/PolySynth.h"
#include "platform/AtomicFile.h"

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
}  // namespace

TEST(PatchFile, EveryWriteFaultKeepsTheOldPatchAndLeavesNoTemporaryFile) {
  char pattern[] = "/tmp/patchfileXXXXXX";
  const std::string folder = mkdtemp(pattern);
  struct Case {
    const char* name;
    std::unique_ptr<CInstrument> instrument;
  };
  Case cases[3] = {{"lead.poly", std::make_unique<CPolySynth>()},
                   {"warm.pad", std::make_unique<CPadSynth>()},
                   {"kit.drumkit", std::make_unique<CDrumKit>()}};
  for (Case& c : cases) {
    const std::string path = folder + "/" + c.name;
    std::ofstream(path) << "the previous patch";
    ASSERT_TRUE(c.instrument->SavePatchFile((path + ".new").c_str()));
    const long size = static_cast<long>(ReadAll(path + ".new").size());
    ASSERT_GT(size, 0);
    // A fault after every byte count short of the whole patch.
    for (long after = 0; after < size; ++after) {
      CAtomicFile::FailWritesAfterForTesting(after);
      EXPECT_FALSE(c.instrument->SavePatchFile(path.c_str())) << c.name << " at " << after;
      CAtomicFile::FailWritesAfterForTesting(-1);
      ASSERT_EQ(ReadAll(path), "the previous patch") << c.name << " at " << after;
    }
    ASSERT_TRUE(c.instrument->SavePatchFile(path.c_str()));
    EXPECT_EQ(ReadAll(path), ReadAll(path + ".new"));
  }
  // Nothing but the patches themselves: no temporary file survived a fault.
  EXPECT_EQ(system(("test \"$(ls -A " + folder + " | grep -c tmp-)\" = 0").c_str()), 0);
}

// The renderer's output, byte for byte: a small corpus that between its songs
// uses every instrument and effect, the bundled patches, both rates, mono and
// stereo, rendered through quavrion-render's command (streamed, on one thread
// or several) into WAV files whose checksums are held here. A speed-up of the voices, the mix or the render
// must keep every one; a change meant to alter the sound renews them (the
// songs come from tests/fixtures/render/make.sh).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/RenderCommand.h"
#include "platform/ProgramGlobals.h"

namespace {

const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";

// Any number of threads renders the same bytes.
constexpr uint64_t CHECKSUM_EFFECTS = 0x17e78b7fa76196f0ULL;
constexpr uint64_t CHECKSUM_SYNTH_MONO = 0x252a670cda6e5a15ULL;

struct Case {
  const char* input;  // from the repository's root
  std::vector<const char*> options;
  uint64_t checksum;  // FNV-1a of the whole WAV file
};

uint64_t FileChecksum(const std::string& path) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return 0;
  unsigned char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
    for (size_t i = 0; i < got; ++i) hash = (hash ^ buffer[i]) * 0x100000001b3ULL;
  }
  fclose(file);
  return hash;
}

TEST(RenderChecksumTest, TheCorpusRendersToTheSameBytes) {
  const Case cases[] = {
      {"songs/demo.song", {"--seconds", "6"}, 0x1c10b89476fc7029ULL},
      {"songs/jingle.song", {"--rate", "22050", "--mono"}, 0x5449232e1bea31f9ULL},
      {"tests/fixtures/render/effects.song", {"--seconds", "6"}, CHECKSUM_EFFECTS},
      {"tests/fixtures/render/effects.song", {"--seconds", "6", "--threads", "1"}, CHECKSUM_EFFECTS},
      {"tests/fixtures/render/effects.song", {"--seconds", "6", "--threads", "5"}, CHECKSUM_EFFECTS},
      {"tests/fixtures/render/effects.song", {"--rate", "22050", "--mono", "--seconds", "6"}, 0xef4ed3335900c7a2ULL},
      {"tests/fixtures/render/synth.song", {"--mono"}, CHECKSUM_SYNTH_MONO},
      {"tests/fixtures/render/synth.song", {"--mono", "--threads", "1"}, CHECKSUM_SYNTH_MONO},
      {"tests/fixtures/render/synth.song", {"--mono", "--threads", "3"}, CHECKSUM_SYNTH_MONO},
      {"tests/fixtures/render/synth.song", {"--rate", "22050"}, 0x322f3d9e95b54d52ULL},
      {"tests/fixtures/render/loud.song", {"--seconds", "3"}, 0x32564f6a5d7ed198ULL},
      {"tests/fixtures/render/patches.song", {"--rate", "22050", "--seconds", "6"}, 0xd251a2d00e5e7411ULL},
      {"tests/fixtures/midi/by_channel.mid", {"--by-channel"}, 0x22c7f18e523735f7ULL},
  };
  char saved[sizeof g_ProgramDir];
  snprintf(saved, sizeof saved, "%s", g_ProgramDir);
  // The drum machine's default kit is found beside the program.
  snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
  const std::string output = testing::TempDir() + "render_checksum.wav";
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"quavrion-render"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const std::string input = kRepository + "/" + c.input;
    argv.push_back(input.c_str());
    argv.push_back(output.c_str());
    std::string line = c.input;
    for (const char* option : c.options) line += std::string(" ") + option;
    ASSERT_EQ(RunRenderCommand(static_cast<int>(argv.size()), argv.data(), stderr), RENDER_EXIT_OK) << line;
    EXPECT_EQ(FileChecksum(output), c.checksum) << line;
    unlink(output.c_str());
  }
  snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", saved);
}

}  // namespace

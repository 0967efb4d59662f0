// quavrion-render --stems: one WAV per channel, adding up to the mix.
#include "app/StemExport.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "app/ExportNames.h"
#include "app/RenderCommand.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "platform/ProgramGlobals.h"
#include "platform/WaveOut.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

// The fixtures folder lies two levels below the repository's root.
const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";
const std::string kDemo = kRepository + "/songs/demo.song";
constexpr size_t kWavHeader = 44;  // the renderer's plain PCM header

// A file that cannot be opened gives the same empty result as an empty file, so two missing files
// would compare equal. The tests therefore check the list of files before they rely on equal
// bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  for (int c; (c = fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  fclose(file);
  return bytes;
}

// The samples are copied as they lie in the file, which gives the right values on a little-endian
// machine. A file shorter than its header gives no samples.
std::vector<int16_t> Samples(const std::string& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> samples;
  if (bytes.size() < kWavHeader) return samples;
  samples.resize((bytes.size() - kWavHeader) / 2);
  std::memcpy(samples.data(), bytes.data() + kWavHeader, samples.size() * 2);
  return samples;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  closedir(dir);
  // readdir promises no order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Gives each test a temporary folder of its own and points the program folder at the repository.
// Run calls the command within this process, so the engine, transport and tracks it uses are the
// same globals the tests set up, and a setting left behind would reach the next test.
class StemExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    snprintf(m_SavedDir, sizeof m_SavedDir, "%s", g_ProgramDir);
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/stemexportXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Dir = pattern;
  }
  void TearDown() override {
    // The metronome test switches this on in the shared engine. Switching it off here works even
    // when a failed assertion ends that test early.
    g_Engine.SetMetronome(false);
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", m_SavedDir);
    const std::string command = "rm -rf '" + m_Dir + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

  int Run(std::vector<std::string> args) {
    // One render thread unless a test asks for more: the samples are the
    // same for any count, and a pool of spinning workers crawls under
    // ThreadSanitizer.
    if (std::find(args.begin(), args.end(), "--threads") == args.end()) args.insert(args.begin(), {"--threads", "1"});
    args.insert(args.begin(), "quavrion-render");
    std::vector<const char*> argv;
    // The pointers refer to the strings in args, so the list must be complete before they are
    // taken and stay unchanged until the command returns.
    for (const std::string& a : args) argv.push_back(a.c_str());
    FILE* messages = tmpfile();
    const int code = RunRenderCommand(static_cast<int>(argv.size()), argv.data(), messages);
    // The command leaves the file position behind its last message; reading starts again from the
    // top.
    rewind(messages);
    m_Messages.clear();
    for (int c; (c = fgetc(messages)) != EOF;) m_Messages.push_back(static_cast<char>(c));
    fclose(messages);
    return code;
  }

  // A short song saved with its mixer: a drum kit on channel 1 named "Kit/1",
  // an unnamed synthesizer on channel 3, a muted one on channel 6 and an
  // instrument without notes on channel 9.
  std::string MakeSmallSong() {
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    EXPECT_TRUE(g_Engine.Start(44100, true, 16));
    g_Transport.ApplyStartupDefaults();
    midi.AllocateTracks(g_Transport.m_TicksPerStep);
    const int step = g_Transport.m_TicksPerStep;
    CChannelSlotTable slots;
    slots.SetInstrumentType(0, INSTRUMENT_DRUMKIT);
    midi.AddNote(0, 36, 0, 4 * step, 64);
    midi.SetTrackName(0, "Kit/1");
    // Channels count from 0 here and from 1 in the file names: 2, 5 and 8 are channels 3, 6 and 9.
    // The last one gets no notes below.
    for (int channel : {2, 5, 8}) slots.SetInstrumentType(channel, INSTRUMENT_POLYSYNTH);
    midi.AddNote(2, 60, 8 * step, 16 * step, 40);
    midi.AddNote(5, 64, 0, 8 * step, 40);
    // The mute belongs to the engine's strip and not to the track, so it reaches the file only
    // because the song is saved with its mixer settings.
    g_Engine.SetMute(5, true);
    const std::string path = Path("small.song");
    EXPECT_TRUE(CSongFile(midi, &clipboard, g_Transport, g_Engine, slots, nullptr).SaveSong(path.c_str(), SAVE_ALL));
    slots.RemoveAllInstruments();
    slots.RemoveAllEffects();
    // The tracks are global and outlive this call; once the song is on disk they are emptied.
    midi.ClearAll();
    g_Engine.Stop();
    return path;
  }

  // As large as the original, so the saved path is never cut short.
  char m_SavedDir[sizeof g_ProgramDir] = {};
  std::string m_Dir;
  std::string m_Messages;
};

// The demo song (drums, synthesizers, a PadSynth, insert effects, strips
// panned and levelled): its stems added up are its mix, sample for sample.
TEST_F(StemExportTest, TheDemoSongsStemsAddUpToItsMix) {
  ASSERT_EQ(Run({kDemo, Path("mix.wav")}), RENDER_EXIT_OK) << m_Messages;
  ASSERT_EQ(Run({"--stems", Path("stems"), kDemo}), RENDER_EXIT_OK) << m_Messages;
  const std::vector<std::string> names = {"demo-01-Drums.wav", "demo-02-Bass.wav", "demo-03-Strings.wav",
                                          "demo-04-Lead.wav"};
  ASSERT_EQ(FilesIn(Path("stems")), names);
  const std::vector<int16_t> mix = Samples(Path("mix.wav"));
  ASSERT_FALSE(mix.empty());
  // Wider than a sample, because a partial sum of stems may leave the 16-bit range: four stems at
  // 32767 make 131068.
  std::vector<int32_t> sum(mix.size(), 0);
  for (const std::string& name : names) {
    const std::vector<uint8_t> bytes = ReadBytes(Path("stems/" + name));
    const std::vector<uint8_t> mixBytes = ReadBytes(Path("mix.wav"));
    // Equal headers mean the same format and the same data length as the mix.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kWavHeader, mixBytes.begin())) << name << ": header";
    const std::vector<int16_t> stem = Samples(Path("stems/" + name));
    ASSERT_EQ(stem.size(), mix.size()) << name;
    // The sum would still match if one channel's sound had landed in another's stem, so each stem
    // must also be loud enough by itself.
    EXPECT_GT(*std::max_element(stem.begin(), stem.end()), 1000) << name << " is silent";
    for (size_t i = 0; i < stem.size(); ++i) sum[i] += stem[i];
  }
  size_t differing = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    // Two stems at 20000 add up to 40000 while the mix can hold no more than 32767, so samples at
    // the limits say nothing about the sum.
    if (std::abs(mix[i]) == 32767 || mix[i] == -32768) continue;  // where the mix clips, the stems need not
    // Counted and checked once after the loop, so a mismatch gives one failure and not one for
    // each sample.
    differing += sum[i] != mix[i];
  }
  EXPECT_EQ(differing, 0u);
}

// Clicks on every beat in the mix, none in the stems.
TEST_F(StemExportTest, TheMetronomeNeverReachesAStem) {
  // Both reference renders have to come before the metronome is switched on, since the setting
  // stays in the engine for all later renders.
  ASSERT_EQ(Run({"--seconds", "3", "--stems", Path("quiet"), kDemo}), RENDER_EXIT_OK) << m_Messages;
  ASSERT_EQ(Run({"--seconds", "3", kDemo, Path("quiet.wav")}), RENDER_EXIT_OK) << m_Messages;
  g_Engine.SetMetronome(true);
  ASSERT_EQ(Run({"--seconds", "3", "--stems", Path("clicks"), kDemo}), RENDER_EXIT_OK) << m_Messages;
  ASSERT_EQ(Run({"--seconds", "3", kDemo, Path("clicks.wav")}), RENDER_EXIT_OK) << m_Messages;
  // Without audible clicks in the mix, equal stems would prove nothing.
  EXPECT_NE(ReadBytes(Path("clicks.wav")), ReadBytes(Path("quiet.wav"))) << "the metronome did not play";
  const std::vector<std::string> names = FilesIn(Path("quiet"));
  // An empty list would let the loop below pass without comparing a file.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(FilesIn(Path("clicks")), names);
  for (const std::string& name : names)
    EXPECT_EQ(ReadBytes(Path("clicks/" + name)), ReadBytes(Path("quiet/" + name))) << name;
}

TEST_F(StemExportTest, ChannelsWithNotesThatSoundGetAStemNamedAfterTheTrack) {
  const std::string song = MakeSmallSong();
  ASSERT_EQ(Run({"--stems", Path("out"), song}), RENDER_EXIT_OK) << m_Messages;
  // The slash of "Kit/1" becomes an underscore and the unnamed synthesizer is called Synth. Muted
  // channel 6 and channel 9, which has no notes, get no file.
  const std::vector<std::string> expected = {"small-01-Kit_1.wav", "small-03-Synth.wav"};
  EXPECT_EQ(FilesIn(Path("out")), expected);
}

TEST(StemFileNameTest, TheSongTheChannelAndTheTrack) {
  struct Case {
    std::string title;
    int channel;
    std::string track;
    int type;
    std::string expected;
  };
  // The number is the channel plus one in two digits, so 2 gives 03. An empty or blank track name
  // falls back to a word for the instrument type. Slashes, colons, quotes, question marks and tabs
  // each become an underscore, which keeps "../../etc/passwd" a plain file name, and the dots and
  // space that end "Pad ..." are dropped.
  const Case cases[] = {
      {"mine", 2, "Bass", INSTRUMENT_POLYSYNTH, "mine-03-Bass.wav"},
      {"mine", 9, "", INSTRUMENT_DRUMKIT, "mine-10-Drums.wav"},
      {"mine", 15, "", INSTRUMENT_PADSYNTH, "mine-16-Pad.wav"},
      {"mine", 0, "", INSTRUMENT_SAMPLER, "mine-01-Sampler.wav"},
      {"mine", 0, "   ", INSTRUMENT_NONE, "mine-01-Track.wav"},
      {"mine", 0, "../../etc/passwd", INSTRUMENT_POLYSYNTH, "mine-01-.._.._etc_passwd.wav"},
      {"mine", 0, "Lead: \"hot\"?\t", INSTRUMENT_POLYSYNTH, "mine-01-Lead_ _hot___.wav"},
      {"mine", 0, "Pad ...", INSTRUMENT_POLYSYNTH, "mine-01-Pad.wav"},
      {"", 4, "Keys", INSTRUMENT_POLYSYNTH, "song-05-Keys.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(StemFileName(c.title, c.channel, c.track, c.type), c.expected) << c.track;
  EXPECT_EQ(SongTitle("songs/mine.song"), "mine");
  // The dot in the folder's name must not be taken for the start of an extension.
  EXPECT_EQ(SongTitle("/a.b/tune"), "tune");
}

// Every failure: one line, exit code 2, no stems and no folder of its own left.
TEST_F(StemExportTest, BadInputSaysSoInOneLineAndLeavesNoOutput) {
  // This song is written as a proper file but holds no notes, so its case tests the lack of
  // anything to export and not a loading error.
  const std::string empty = Path("empty.song");
  {
    g_Transport.ApplyStartupDefaults();
    midi.AllocateTracks(g_Transport.m_TicksPerStep);
    CChannelSlotTable slots;
    ASSERT_TRUE(CSongFile(midi, &clipboard, g_Transport, g_Engine, slots, nullptr).SaveSong(empty.c_str(), 0));
  }
  // An ordinary file where a stem folder would have to go; the final list checks that it is still
  // there.
  FILE* file = fopen(Path("a-file").c_str(), "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // In "no folder" the option comes last, so no argument is left to name the folder.
  const Case cases[] = {
      {"a missing input", {"--stems", Path("out"), Path("none.song")}},
      {"a song without notes", {"--stems", Path("out"), empty}},
      {"an output file as well", {"--stems", Path("out"), kDemo, Path("x.wav")}},
      {"no folder", {kDemo, "--stems"}},
      {"a folder whose parent is missing", {"--stems", Path("no/such"), kDemo}},
      {"a file in the folder's place", {"--stems", Path("a-file"), kDemo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), RENDER_EXIT_BAD_INPUT);
    EXPECT_EQ(std::count(m_Messages.begin(), m_Messages.end(), '\n'), 1) << m_Messages;
    EXPECT_FALSE(Exists(Path("out")));
    // The missing parent must not be created on the way to the failure.
    EXPECT_FALSE(Exists(Path("no")));
  }
  // Comparing the whole folder also catches leftovers under names the loop does not look for, such
  // as x.wav or a temporary file.
  EXPECT_EQ(FilesIn(m_Dir), (std::vector<std::string>{"a-file", "empty.song"}));
}

}  // namespace

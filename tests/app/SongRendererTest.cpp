// End-to-end renders through the command line of quavrion-render: songs and
// MIDI files built here, rendered by the real engine, and the WAV files it
// writes checked by ear-like analysis (pitch, onsets, lengths, silence).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "app/RenderCommand.h"
#include "app/SongRenderer.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "audio/LoudnessMeter.h"
#include "effects/Delay.h"
#include "instruments/PolySynth.h"
#include "platform/ProgramGlobals.h"
#include "platform/SoundFileReader.h"
#include "platform/SoundFileWriter.h"
#include "sequencer/MidiBytes.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

// Writes small songs and MIDI files into a folder of each test's own, renders them and measures
// the samples that come out. MakeSong fills the shared globals midi and g_Transport, saves them
// and empties them again, so what a render plays must come from the file. Run drives the whole
// command and keeps its messages, while some tests use CSongRenderer directly for figures such as
// the song's end frame. The WAV is then read back and handed to the measuring helpers. At the
// tempo used here a tick lasts 1 ms, or 44.1 frames at 44100 Hz, and most expected positions are
// derived from that.
const std::string kRepository = std::string(QUAVRION_FIXTURES) + "/../..";
constexpr int kTempo = 125;  // 60 ticks a step
constexpr int kHiHat = 42;   // the default kit's closed hi-hat: 0.1 s, then silence

// Samples are interleaved, so side s of frame f lies at f * channels + s. A Wav left at its
// defaults means the file could not be read: Frames() gives 0 instead of dividing by zero. At()
// does not check its range, so callers stay below Frames() and ask for side 1 of stereo files
// only.
struct Wav {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
  int16_t At(size_t frame, int side = 0) const { return samples[frame * channels + side]; }
};

// Reads a little-endian number of up to four bytes, starting from the last and most significant
// one: 0x44 0xAC gives 0xAC44, which is 44100.
uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A file that cannot be opened gives the same empty vector as an empty file, so callers check the
// size or contents.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  fclose(file);
  return bytes;
}

// The renderer writes the plain 44-byte PCM header.
Wav ReadWav(const std::string& path) {
  Wav wav;
  std::vector<uint8_t> b = ReadBytes(path);
  // The size test comes first because the compares and the fixed offsets below all reach into the
  // first 44 bytes. Finding "data" at offset 36 confirms that no other chunk sits before the
  // samples.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 36, "data", 4) != 0) return wav;
  wav.channels = static_cast<int>(Le(&b[22], 2));
  wav.rate = static_cast<int>(Le(&b[24], 4));
  uint32_t bytes = Le(&b[40], 4);
  EXPECT_EQ(Le(&b[34], 2), 16u);
  EXPECT_EQ(bytes, b.size() - 44);
  wav.samples.resize(bytes / 2);
  // The bytes are copied as they are, which gives the right values on a little-endian machine, the
  // order WAV uses.
  std::memcpy(wav.samples.data(), b.data() + 44, wav.samples.size() * 2);
  return wav;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Frames where the left side starts to sound after at least `quietFrames` of silence.
std::vector<long> Onsets(const Wav& wav, long quietFrames) {
  std::vector<long> onsets;
  // Starting with the full count of quiet frames lets a sound at frame 0 count as an onset.
  long quiet = quietFrames;
  for (size_t f = 0; f < wav.Frames(); ++f) {
    if (wav.At(f) == 0) {
      ++quiet;
      continue;
    }
    // A waveform passes through zero while it sounds, but only for a few frames, so those zeros
    // never add up to quietFrames and one note stays one onset.
    if (quiet >= quietFrames) onsets.push_back(static_cast<long>(f));
    quiet = 0;
  }
  return onsets;
}

// The last frame that is not silent (beyond `level`), plus one.
long SoundEnd(const Wav& wav, int level = 0) {
  // Walks back from the end with f one past the frame looked at, which makes the returned value a
  // length: if frame 99 is the last loud one, the result is 100. Only the left side is looked at,
  // and a silent file gives 0.
  for (size_t f = wav.Frames(); f > 0; --f)
    if (std::abs(wav.At(f - 1)) > level) return static_cast<long>(f);
  return 0;
}

// Frequency from the rising zero crossings between two frames, interpolated.
double Frequency(const Wav& wav, long from, long to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (long f = from + 1; f < to; ++f) {
    int a = wav.At(f - 1), b = wav.At(f);
    if (a < 0 && b >= 0) {
      // Places the crossing between the two samples on a straight line: from -100 to 300 it lies a
      // quarter of a frame after f - 1. Without this, whole-frame steps would blur the tuning
      // checks, which allow 0.2 Hz.
      double at = (f - 1) + static_cast<double>(-a) / (b - a);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  // N crossings span N - 1 periods. With fewer than two there is no period to measure, and the
  // result is 0.
  return crossings > 1 ? (crossings - 1) * wav.rate / (last - first) : 0.0;
}

// Power of one frequency over a stretch of both sides, Hann-windowed (Goertzel).
double PowerAt(const Wav& wav, double hz, long from, long to) {
  const double w = 2.0 * M_PI * hz / wav.rate;
  double s1 = 0, s2 = 0;
  for (long f = from; f < to; ++f) {
    double x = wav.At(f, 0) + (wav.channels > 1 ? wav.At(f, 1) : 0);
    // The window fades both ends of the stretch to zero, so a strong note leaks little into the
    // neighbouring pitches it is compared with. The stretch must not be empty, as its length is
    // the divisor.
    x *= 0.5 - 0.5 * std::cos(2.0 * M_PI * (f - from) / (to - from));
    const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The power comes from the last two states of the recurrence, so no phase is needed. It is not
  // scaled by the length, so two results compare only when taken over stretches of the same
  // length.
  return s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
}

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

class SongRendererTest : public ::testing::Test {
protected:
  void SetUp() override {
    // g_ProgramDir is global and outlives the test, so it is saved here before being changed and
    // put back in TearDown.
    snprintf(m_SavedDir, sizeof m_SavedDir, "%s", g_ProgramDir);
    // The default drum kit comes from the repository's patches folder.
    snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", kRepository.c_str());
    m_Dir = testing::TempDir() + "render-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    // The result is not checked because the folder may remain from an earlier run. Its old files
    // then remain too, and a test that needs a name to be free removes it first.
    mkdir(m_Dir.c_str(), 0755);
  }
  void TearDown() override { snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", m_SavedDir); }

  std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

  // A song built through the studio's own classes and saved as the studio
  // saves it (no mixer chunk: the strips keep their defaults).
  std::string MakeSong(const std::string& name, const std::function<void(CChannelSlotTable&)>& build) {
    // The order matters: the transport is reset first so that nothing carries over from an earlier
    // song, the tracks are allocated with its ticks per step, and only then does build add notes
    // to them.
    g_Transport.ApplyStartupDefaults();
    g_Transport.SetTempo(kTempo);
    midi.AllocateTracks(g_Transport.m_TicksPerStep);
    CChannelSlotTable slots;
    build(slots);
    CSongFile song(midi, &clipboard, g_Transport, g_Engine, slots, nullptr);
    std::string path = Path(name);
    EXPECT_TRUE(song.SaveSong(path.c_str(), SAVE_PATCHES | SAVE_EFFECTS | SAVE_CONTROLLERS));
    // The song is on disk by now. Emptying the slots and the tracks keeps its notes out of the
    // next song and out of the render, which has to load everything from the file.
    slots.RemoveAllInstruments();
    slots.RemoveAllEffects();
    midi.ClearAll();
    return path;
  }

  std::string MakeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = Path(name);
    FILE* file = fopen(path.c_str(), "wb");
    if (file) {
      fwrite(bytes.data(), 1, bytes.size(), file);
      fclose(file);
    }
    return path;
  }

  // Runs the command; its messages are kept in m_Messages.
  int Run(std::vector<std::string> args) {
    // The program name takes the place of argv[0]. It goes in before the pointers are collected,
    // since inserting moves the strings and would leave earlier c_str() pointers dangling.
    args.insert(args.begin(), "quavrion-render");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    FILE* messages = tmpfile();
    int code = RunRenderCommand(static_cast<int>(argv.size()), argv.data(), messages);
    // The stream was just written to, so it has to go back to its start before it can be read.
    rewind(messages);
    m_Messages.clear();
    char line[512];
    while (fgets(line, sizeof line, messages)) m_Messages += line;
    fclose(messages);
    return code;
  }

  // Uses the transport's current ticks per step, which MakeSong has set before build runs: at 60
  // ticks a step, Ticks(8) is 480, or 480 ms.
  static int Ticks(int steps) { return steps * g_Transport.m_TicksPerStep; }

  std::string m_Dir;
  std::string m_Messages;
  char m_SavedDir[kMaxPath];
};

// A sine on the classic synthesizer with no release: sound exactly while the note is held.
void PlainSine(CChannelSlotTable& slots, int channel) {
  slots.SetInstrumentType(channel, INSTRUMENT_POLYSYNTH);
  // The cast is unchecked and relies on the line above having put a CPolySynth into this slot.
  auto* synth = static_cast<CPolySynth*>(slots.m_Instruments[channel]);
  synth->SetWaveform(0, WAVEFORM_SINE);
  synth->SetWaveform(1, 0);
  synth->SetAmpEnvelope(0.0, 0.0, 1.0, 0.0, true);
  synth->SetFilterEnvelope(0.0, 0.1, 0.5, 0.0, false);
}

}  // namespace

TEST_F(SongRendererTest, SynthNoteSoundsAt441HzForTheLengthOfTheNoteAtEveryFormat) {
  // Note 69 from 480 ms to 2880 ms; the synthesizer's tables are tuned so that A plays 441 Hz.
  std::string song = MakeSong("a440.song", [](CChannelSlotTable& slots) {
    PlainSine(slots, 0);
    midi.AddNote(0, 69, Ticks(8), Ticks(48), 120);
  });
  struct Case {
    std::vector<std::string> options;
    int rate, channels;
  } cases[] = {{{}, 44100, 2}, {{"--mono"}, 44100, 1}, {{"--rate", "22050"}, 22050, 2},
               {{"--rate", "22050", "--mono"}, 22050, 1}};
  for (const Case& c : cases) {
    // Labels a failure with rate and channels in one number: 441002 is 44100 Hz in stereo, 220501
    // is 22050 Hz in mono.
    SCOPED_TRACE(c.rate * 10 + c.channels);
    std::vector<std::string> args = c.options;
    args.push_back(song);
    args.push_back(Path("a440.wav"));
    ASSERT_EQ(Run(args), RENDER_EXIT_OK) << m_Messages;
    Wav wav = ReadWav(Path("a440.wav"));
    ASSERT_EQ(wav.channels, c.channels);
    ASSERT_EQ(wav.rate, c.rate);
    const double msFrames = c.rate / 1000.0;
    // The engine's block length in frames at each rate, the most an event can wait for the next
    // block. It is the tolerance in the checks below, so a change of block size has to be followed
    // here.
    const long block = c.rate == 44100 ? 178 : 88;
    std::vector<long> onsets = Onsets(wav, c.rate / 10);
    ASSERT_EQ(onsets.size(), 1u);
    // Events reach the output at the block after their tick.
    EXPECT_GE(onsets[0], 480 * msFrames);
    // At 44100 Hz the onset must fall from frame 21168 (480 ms) to about 21434 (482 ms and one
    // block).
    EXPECT_LE(onsets[0], 482 * msFrames + block);
    long end = SoundEnd(wav);
    // The note is held from tick 480 to 2880, and without a release the sound lasts as long: 2400
    // ms, or 105840 frames at 44100 Hz. Start and end may each slip to a block edge, hence the
    // margin.
    EXPECT_NEAR(end - onsets[0], 2400 * msFrames, block + 2 * msFrames);
    // A tenth of a second is left out at both ends so that only the steady tone is measured. The
    // expected value works out to 441 Hz.
    EXPECT_NEAR(Frequency(wav, onsets[0] + c.rate / 10, end - c.rate / 10), 440.0 * 55.125 / 55.0, 0.2);
    if (c.channels == 2) {
      // The note is not panned, so both sides must carry the same sample.
      EXPECT_EQ(wav.At(onsets[0] + 1000, 0), wav.At(onsets[0] + 1000, 1));
    }
    // Then half a second of digital silence closes the file.
    EXPECT_NEAR(static_cast<double>(wav.Frames()), end + c.rate / 2.0, block + 2 * msFrames);
  }
}

TEST_F(SongRendererTest, DrumPadsSoundAtTheTicksOfTheirNotesAndAnEchoFollowsAtTheDelayTime) {
  const int steps[] = {0, 8, 20, 45};
  std::string song = MakeSong("drums.song", [&](CChannelSlotTable& slots) {
    slots.SetInstrumentType(0, INSTRUMENT_DRUMKIT);
    for (int s : steps) midi.AddNote(0, kHiHat, Ticks(s), Ticks(s + 2), 120);
    // Channel 1: one hat through a 300 ms delay without feedback, at the strip's default level.
    slots.SetInstrumentType(1, INSTRUMENT_DRUMKIT);
    slots.SetEffect(1, 0, EFFECT_DELAY);
    static_cast<CDelay*>(slots.m_Effects[1][0])->SetParams(300, 0);
    midi.AddNote(1, kHiHat, Ticks(70), Ticks(72), 120);
  });
  CSongRenderer renderer;
  RenderOptions options;
  options.input = song;
  ASSERT_TRUE(renderer.Render(options)) << renderer.Message();
  ASSERT_TRUE(renderer.WriteWav(Path("drums.wav")));
  EXPECT_TRUE(renderer.Warnings().empty());
  Wav wav = ReadWav(Path("drums.wav"));
  // A hat sounds for 0.1 s and the closest pair, the last hat and its echo, starts 300 ms apart.
  // That leaves about 200 ms of silence, twice the 4410 frames asked for, so four pads, one hat
  // and one echo give six onsets.
  std::vector<long> onsets = Onsets(wav, 4410);
  ASSERT_EQ(onsets.size(), 6u);
  for (int i = 0; i < 4; ++i) {
    long tickFrame = static_cast<long>(Ticks(steps[i]) * 44.1);
    EXPECT_GE(onsets[i], tickFrame) << "pad note " << i;
    // A block and a half, 267 frames or about 6 ms, is allowed between the tick and the sound.
    EXPECT_LE(onsets[i], tickFrame + 178 + 89) << "pad note " << i;
  }
  EXPECT_NEAR(onsets[4], Ticks(70) * 44.1, 178 + 89);
  // Measured from the hat as it really sounded, so the wait for a block cancels out and the echo
  // must lie within one frame of 13230.
  EXPECT_NEAR(onsets[5] - onsets[4], 300 * 44.1, 1.0);
  // Playback stops just past the last note, the echo rings on past it, and
  // the output ends after half a second of silence.
  EXPECT_NEAR(static_cast<double>(renderer.SongEndFrame()), Ticks(72) * 44.1, 2 * 178);
  // The song ends near frame 190512 (tick 4320) and the echo starts near 198450, so the echo is
  // heard only if rendering goes on past the song.
  EXPECT_GT(onsets[5], static_cast<long>(renderer.SongEndFrame()));
  // The end is sought with the renderer's own silence level. With a level of 0, sound too faint
  // for the renderer to count would move the end and break the exact match.
  EXPECT_EQ(renderer.Frames(), static_cast<uint64_t>(SoundEnd(wav, CSongRenderer::kSilenceLevel)) + 22050);
}

TEST_F(SongRendererTest, TheTailEndsAfterHalfASecondOfSilenceOrTenSecondsPastTheSongEnd) {
  // One hat into a 200 ms delay: echoes that halve until the line only hums
  // a step or two, and echoes that never fade.
  struct Case {
    // At 32 each echo is half as loud as the one before, so the tail dies away by itself. At 64
    // the echoes keep their level and only the ten-second limit ends the render.
    int feedback;
    bool capped;
  } cases[] = {{32, false}, {64, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feedback);
    std::string song = MakeSong("echoes.song", [&](CChannelSlotTable& slots) {
      slots.SetInstrumentType(0, INSTRUMENT_DRUMKIT);
      slots.SetEffect(0, 0, EFFECT_DELAY);
      static_cast<CDelay*>(slots.m_Effects[0][0])->SetParams(200, c.feedback);
      midi.AddNote(0, kHiHat, 0, Ticks(2), 127);
    });
    CSongRenderer renderer;
    RenderOptions options;
    options.input = song;
    ASSERT_TRUE(renderer.Render(options)) << renderer.Message();
    const uint64_t end = renderer.SongEndFrame();
    if (c.capped) {
      // Exactly 441000 frames past the song's end, as the limit counts from there and not from the
      // last sound.
      EXPECT_EQ(renderer.Frames(), end + 10 * 44100);
      continue;
    }
    EXPECT_GT(renderer.Frames(), end + 44100);      // a second of echoes at least
    EXPECT_LT(renderer.Frames(), end + 5 * 44100);  // not padded out to the limit
    const int16_t* samples = renderer.Samples();
    // The last 22050 frames are the closing half second. The samples are interleaved stereo, so a
    // frame number is doubled to index them.
    const uint64_t quietFrom = renderer.Frames() - 22050;
    int loudest = 0;
    for (uint64_t i = quietFrom * 2; i < renderer.Frames() * 2; ++i) loudest = std::max(loudest, std::abs(samples[i]));
    EXPECT_LE(loudest, CSongRenderer::kSilenceLevel);
    // The two samples just before the closing stretch are the left and right of its preceding
    // frame. One of them must be above the silence level, which shows that the render stopped as
    // soon as half a second had gone by and not later.
    EXPECT_GT(std::max(std::abs(samples[quietFrom * 2 - 2]), std::abs(samples[quietFrom * 2 - 1])),
              CSongRenderer::kSilenceLevel);
  }
}

TEST_F(SongRendererTest, MidiFileNotesStartWhereTheFilePutsThemAtItsTempo) {
  // 96 ticks a quarter at 480000 us a quarter (125 BPM): a quarter lasts 480 ms.
  const int ticks[] = {0, 96, 240, 480};
  // The three bytes are the tempo in microseconds a quarter, high byte first: 0x075300 is 480000.
  Bytes events = Ev(0, Meta(0x51, {0x07, 0x53, 0x00}));
  int now = 0;
  for (int t : ticks) {
    // MIDI events carry the time since the previous event, not since the start. Each hat ends 12
    // ticks after it begins, so the second one, at tick 96, is written with a delta of 84. Status
    // 0x99 is a note-on and 0x89 a note-off, both on channel 10, the drum channel.
    events = Cat({events, Ev(t - now, {0x99, kHiHat, 100}), Ev(12, {0x89, kHiHat, 0})});
    now = t + 12;
  }
  std::string file = MakeFile("hats.mid", Cat({Header(0, 1, 96), Track(Cat({events, EndOfTrack()}))}));
  ASSERT_EQ(Run({"--by-channel", file, Path("hats.wav")}), RENDER_EXIT_OK) << m_Messages;
  Wav wav = ReadWav(Path("hats.wav"));
  std::vector<long> onsets = Onsets(wav, 4410);
  ASSERT_EQ(onsets.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // 480000 us over 96 ticks is 5 ms a tick, so tick 240 falls at 1200 ms, frame 52920.
    double at = ticks[i] * 5.0 * 44.1;  // 5 ms a MIDI tick
    EXPECT_GE(onsets[i], at) << "note " << i;
    EXPECT_LE(onsets[i], at + 178 + 89) << "note " << i;
  }
}

TEST_F(SongRendererTest, AChordFromAMidiFileSoundsAllItsPitchesAtOnceInEveryMode) {
  // C, E and G held together for the first second (a half note at 120 BPM).
  const std::string chord = std::string(QUAVRION_FIXTURES) + "/midi/chord.mid";
  const int pitches[] = {60, 64, 67};
  const int strangers[] = {62, 65, 69};  // D, F and A: no note of the chord, nor its overtone
  for (const char* mode : {"", "--by-channel", "--gm"}) {
    SCOPED_TRACE(*mode ? mode : "by track");
    std::vector<std::string> args = {chord, Path("chord.wav")};
    // The plain mode passes no option at all, since an empty argument would still count as one.
    if (*mode) args.insert(args.begin(), mode);
    ASSERT_EQ(Run(args), RENDER_EXIT_OK) << m_Messages;
    Wav wav = ReadWav(Path("chord.wav"));
    const long from = wav.rate / 10, to = wav.rate / 2;  // 0.1 s to 0.5 s
    // PowerAt reads up to `to` without a range check, so a shorter file has to stop the test here.
    ASSERT_GT(static_cast<long>(wav.Frames()), to);
    double loudestStranger = 0;
    for (int p : strangers) loudestStranger = std::max(loudestStranger, PowerAt(wav, NoteHz(p), from, to));
    // The loudest pitch that should be absent serves as the noise floor. The window of 0.4 s tells
    // pitches about 5 Hz apart from each other, and the closest pair, E at 329.6 Hz and F at 349.2
    // Hz, is well beyond that.
    for (int p : pitches) EXPECT_GT(PowerAt(wav, NoteHz(p), from, to), 30 * loudestStranger) << "pitch " << p;
  }
}

TEST_F(SongRendererTest, TheSameRenderTwiceGivesTheSameBytes) {
  // The first demo song: drum machine, synthesizers, PadSynth, five effect
  // types, mixer settings and automation.
  const std::string demo = kRepository + "/songs/demo.song";
  ASSERT_EQ(Run({"--seconds", "6", demo, Path("one.wav")}), RENDER_EXIT_OK) << m_Messages;
  ASSERT_EQ(Run({"--seconds", "6", demo, Path("two.wav")}), RENDER_EXIT_OK) << m_Messages;
  std::vector<uint8_t> one = ReadBytes(Path("one.wav")), two = ReadBytes(Path("two.wav"));
  // A 44-byte header and six seconds of frames at four bytes each make 1058444 bytes.
  EXPECT_EQ(one.size(), 44u + 6 * 44100 * 4);
  EXPECT_TRUE(one == two);
  Wav wav = ReadWav(Path("one.wav"));
  // Two silent files would be equal as well, so the mean level of each side must also show that
  // music was rendered.
  double left = 0, right = 0;
  for (size_t f = 0; f < wav.Frames(); ++f) {
    left += std::abs(wav.At(f, 0));
    right += std::abs(wav.At(f, 1));
  }
  EXPECT_GT(left / wav.Frames(), 300.0);
  EXPECT_GT(right / wav.Frames(), 300.0);
}

TEST_F(SongRendererTest, BadInputFailsWithOneLineAndExitTwoLeavingNoOutput) {
  std::string song = MakeSong("good.song", [](CChannelSlotTable& slots) {
    PlainSine(slots, 0);
    midi.AddNote(0, 60, 0, 100, 100);
  });
  std::vector<uint8_t> bytes = ReadBytes(song);
  // Dropping a single byte damages the end tag while all before it stays intact, so the loader has
  // to read to the end to notice.
  bytes.pop_back();  // without its end tag the song does not load
  std::string cut = MakeFile("cut.song", bytes);
  std::string text = MakeFile("notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
  // The header announces six bytes of data but only two follow.
  std::string badMidi = MakeFile("bad.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0});
  // Paths that are not regular files: a FIFO would block the first read
  // forever, and the input itself or a device must never be overwritten.
  const std::string fifo = Path("pipe"), folder = Path("folder"), device = Path("null");
  const std::string link = Path("link.song"), hard = Path("hard.song");
  // These names may be left from an earlier run, and mkfifo, symlink and link all fail when the
  // name exists.
  remove(fifo.c_str());
  remove(link.c_str());
  remove(hard.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  mkdir(folder.c_str(), 0755);
  ASSERT_EQ(symlink(song.c_str(), link.c_str()), 0);
  // A hard link is a second name for the same file, with nothing in its path to show it. The cases
  // with `link` and `hard` are therefore caught only if the files themselves are compared, not
  // their names.
  ASSERT_EQ(::link(song.c_str(), hard.c_str()), 0);
  // Creating a device node usually needs root. Without that right the device case is left out and
  // the rest still runs.
  const bool haveDevice = Exists(device) || mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  // An empty output means that no output argument is passed, which is how the case with a missing
  // argument is made. In the cases of 0.44 frames the length is positive but rounds to no frame at
  // all.
  struct Case {
    std::vector<std::string> args;
    std::string output, says;
  } cases[] = {
      {{Path("missing.song")}, Path("out.wav"), "cannot be opened"},
      {{text}, Path("out.wav"), "not a song file or a Standard MIDI File"},
      {{cut}, Path("out.wav"), "the song does not load"},
      {{badMidi}, Path("out.wav"), "the MIDI file cannot be read"},
      {{song}, Path("no-such-folder/out.wav"), "cannot be written"},
      {{song}, m_Dir, "not a regular file"},
      {{"--rate", "32000", song}, Path("out.wav"), "--rate"},
      {{song}, Path("out.xyz"), "unknown extension"},
      {{"--seconds", "-1", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "1e-300", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "0x10", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "1e1", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "inf", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "+2", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", " 2", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "1.2.3", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", ".", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "0.00001", song}, Path("out.wav"), "--seconds"},  // 0.44 frames
      {{"--seconds", "0.00002", "--rate", "22050", song}, Path("out.wav"), "--seconds"},
      {{"--seconds", "3600.5", song}, Path("out.wav"), "--seconds"},
      {{"--rate", "4.41e4", song}, Path("out.wav"), "--rate"},
      {{fifo}, Path("out.wav"), "not a regular file"},
      {{folder}, Path("out.wav"), "not a regular file"},
      {{song}, fifo, "not a regular file"},
      {{song}, folder, "not a regular file"},
      {{song}, song, "is the input file"},
      {{song}, link, "is the input file"},
      {{link}, hard, "is the input file"},
      {{"--loud", song}, Path("out.wav"), "unknown option"},
      {{song}, "", "an input file and an output file are needed"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (haveDevice) all.push_back({{song}, device, "not a regular file"});
  const std::vector<uint8_t> songBytes = ReadBytes(song);
  // The loop checks after each case that out.wav does not exist, so an old one would fail them
  // all.
  remove(Path("out.wav").c_str());  // from an earlier run
  for (const Case& c : all) {
    std::vector<std::string> args = c.args;
    if (!c.output.empty()) args.push_back(c.output);
    EXPECT_EQ(Run(args), RENDER_EXIT_BAD_INPUT) << c.says;
    EXPECT_NE(m_Messages.find(c.says), std::string::npos) << m_Messages;
    // One newline means one line: a usage text or a second message would fail here.
    EXPECT_EQ(std::count(m_Messages.begin(), m_Messages.end(), '\n'), 1) << m_Messages;
    EXPECT_FALSE(Exists(Path("out.wav"))) << c.says;
  }
  // No temporary output was left behind either, and nothing was replaced.
  DIR* listing = opendir(m_Dir.c_str());
  ASSERT_NE(listing, nullptr);
  while (dirent* entry = readdir(listing)) {
    // This looks for "out" anywhere in a name, so files made earlier in this test must not contain
    // it.
    EXPECT_EQ(std::strstr(entry->d_name, "out"), nullptr) << entry->d_name;
    EXPECT_EQ(std::strstr(entry->d_name, ".tmp-"), nullptr) << entry->d_name;
  }
  closedir(listing);
  EXPECT_TRUE(ReadBytes(song) == songBytes);
  struct stat info;
  // lstat looks at the name itself, so a pipe replaced by a regular file or by a link would show.
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  if (haveDevice) {
    ASSERT_EQ(lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
  // The same song renders when nothing is wrong with the arguments, so the failures above came
  // from the arguments and not from the song. It has to come after the listing, since it leaves
  // out.wav behind.
  ASSERT_EQ(Run({song, Path("out.wav")}), RENDER_EXIT_OK) << m_Messages;
  EXPECT_TRUE(Exists(Path("out.wav")));
}

namespace {

// Any sound file, as 32-bit integers (16-bit samples in the top half) and floats.
struct Sound {
  int channels = 0, rate = 0;
  std::vector<int32_t> ints;
  std::vector<float> floats;
};

// Reads the file twice, first as integers and then as floats, opening it anew for each pass
// because reading moves through the file. A file that does not open gives 0 channels, which
// callers' checks on channels or rate then catch.
Sound ReadSound(const std::string& path) {
  Sound sound;
  for (int pass = 0; pass < 2; ++pass) {
    CSoundFileReader reader;
    if (!reader.Open(path.c_str())) return sound;
    sound.channels = reader.Channels();
    sound.rate = reader.Rate();
    // Room for 4096 frames. The reader counts in frames, so its result is multiplied by the
    // channels when samples are copied.
    std::vector<int32_t> ints(4096 * size_t(sound.channels));
    std::vector<float> floats(ints.size());
    int64_t got;
    while ((got = pass ? reader.ReadFloat(floats.data(), 4096) : reader.ReadInt(ints.data(), 4096)) > 0) {
      if (pass) sound.floats.insert(sound.floats.end(), floats.begin(), floats.begin() + got * sound.channels);
      else sound.ints.insert(sound.ints.end(), ints.begin(), ints.begin() + got * sound.channels);
    }
  }
  return sound;
}

// Left side of a sound as a Wav of 16-bit samples, rounded.
Wav AsWav(const Sound& sound) {
  Wav wav;
  wav.channels = sound.channels;
  wav.rate = sound.rate;
  // Full scale, 1.0, becomes 32768, one more than 16 bits can hold, so the value is clamped before
  // the cast. Samples of every channel are kept in their interleaved order.
  for (float v : sound.floats) wav.samples.push_back(int16_t(std::lround(std::clamp(v * 32768.0f, -32768.0f, 32767.0f))));
  return wav;
}

// In decibels relative to full scale: a peak of 1.0 gives 0 and one of 0.891 gives -1. Silence
// gives minus infinity.
double PeakDb(const Sound& sound) {
  float peak = 0;
  for (float v : sound.floats) peak = std::max(peak, std::fabs(v));
  return 20.0 * std::log10(peak);
}

}  // namespace

TEST_F(SongRendererTest, EveryExportFormatCarriesTheEngineSamplesAndAnUnknownExtensionIsRefused) {
  std::string song = MakeSong("formats.song", [](CChannelSlotTable& slots) {
    PlainSine(slots, 0);
    // Only the first note sounds until 480 ms, which is why the lossy formats are measured between
    // 0.1 and 0.2 s.
    midi.AddNote(0, 69, Ticks(0), Ticks(16), 100);
    midi.AddNote(0, 76, Ticks(8), Ticks(24), 90);
  });
  // This plain 16-bit render is the reference that the other formats are compared with.
  ASSERT_EQ(Run({song, Path("engine.wav")}), RENDER_EXIT_OK) << m_Messages;
  const Wav engine = ReadWav(Path("engine.wav"));
  ASSERT_GT(engine.samples.size(), 1000u);
  struct Case {
    std::vector<std::string> options;
    const char* file;
    bool exact;  // every sample as the engine made it
  } cases[] = {
      {{}, "out.flac", true},
      {{"--bits", "24"}, "out24.wav", true},
      {{"--bits", "32f"}, "out32f.wav", true},
      {{"--bits", "24"}, "out24.flac", true},
      {{"--quality", "8"}, "out.ogg", false},
      {{}, "out.MP3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // MP3 is tried only where the writer supports it. The capitals in the name also check that the
    // extension's case does not matter.
    if (std::strstr(c.file, ".MP3") && !CSoundFileWriter::Supports(SoundFileType::Mp3)) continue;
    std::vector<std::string> args = c.options;
    args.push_back(song);
    args.push_back(Path(c.file));
    ASSERT_EQ(Run(args), RENDER_EXIT_OK) << m_Messages;
    const Sound sound = ReadSound(Path(c.file));
    ASSERT_EQ(sound.channels, engine.channels);
    EXPECT_EQ(sound.rate, 44100);
    if (c.exact) {
      ASSERT_EQ(sound.floats.size(), engine.samples.size());
      const bool isFloat = std::strstr(c.file, "32f") != nullptr;
      for (size_t i = 0; i < engine.samples.size(); ++i) {
        // Equality is exact because a 16-bit value divided by 32768 fits a float without rounding.
        ASSERT_EQ(sound.floats[i], engine.samples[i] / 32768.0f) << i;
        if (!isFloat) {
          // The 16-bit sample sits in the top half of the integer and the low half is zero: 1000
          // becomes 65536000. The float file is left out, as its samples are not stored as
          // integers.
          ASSERT_EQ(sound.ints[i], int32_t(engine.samples[i]) * 65536) << i;
        }
      }
    } else {
      // Lossy: as long (give or take the codec's frames) and the same note.
      EXPECT_NEAR(double(sound.ints.size()), double(engine.samples.size()), 2.0 * 1152 * engine.channels);
      const Wav heard = AsWav(sound);
      const double a = PowerAt(heard, 441.0, 4410, 8820);
      EXPECT_GT(a, 0.0);
      if (std::strstr(c.file, ".ogg")) {
        // No note plays at 330 Hz, so the tone must stand 20 dB above whatever the codec adds
        // there.
        EXPECT_GT(a, 100.0 * PowerAt(heard, 330.0, 4410, 8820));
        // Power grows with the square of the level, so 10 percent here allows about 5 percent in
        // amplitude.
        EXPECT_NEAR(a / PowerAt(engine, 441.0, 4410, 8820), 1.0, 0.1);
      }
    }
  }
  // Refused before anything renders: never a WAV under another name.
  struct Refused {
    std::vector<std::string> options;
    const char* file;
  } refused[] = {{{}, "out.xyz"}, {{}, "out"}, {{"--bits", "32f"}, "float.flac"}, {{"--bits", "12"}, "b.wav"},
                 {{"--rate", "32000"}, "r.wav"}, {{"--loudness", "5"}, "l.wav"}, {{"--format", "flac"}, "f.wav"}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.file);
    std::vector<std::string> args = r.options;
    args.push_back(song);
    args.push_back(Path(r.file));
    EXPECT_EQ(Run(args), RENDER_EXIT_BAD_INPUT);
    EXPECT_FALSE(Exists(Path(r.file)));
  }
}

TEST_F(SongRendererTest, OtherRatesAreConvertedAndTheLevelIsBroughtUpOnlyWhenAsked) {
  std::string song = MakeSong("levels.song", [](CChannelSlotTable& slots) {
    PlainSine(slots, 0);
    midi.AddNote(0, 69, Ticks(0), Ticks(32), 60);
  });
  ASSERT_EQ(Run({song, Path("engine.wav")}), RENDER_EXIT_OK) << m_Messages;
  const Wav engine = ReadWav(Path("engine.wav"));
  for (int rate : {48000, 88200, 96000}) {
    SCOPED_TRACE(rate);
    ASSERT_EQ(Run({"--rate", std::to_string(rate), song, Path("rate.wav")}), RENDER_EXIT_OK) << m_Messages;
    const Sound sound = ReadSound(Path("rate.wav"));
    ASSERT_EQ(sound.rate, rate);
    const Wav heard = AsWav(sound);
    // Conversion must keep the duration, so the frame count grows with the rate: 44100 frames
    // become 48000 at 48 kHz.
    EXPECT_NEAR(double(heard.Frames()), engine.Frames() * double(rate) / 44100.0, 2.0);
    // The synthesizer's A is 441 Hz at every rate.
    EXPECT_NEAR(Frequency(heard, rate / 10, rate), 440.0 * 55.125 / 55.0, 0.2);
  }
  ASSERT_EQ(Run({"--normalize", song, Path("peak.wav")}), RENDER_EXIT_OK) << m_Messages;
  EXPECT_NEAR(PeakDb(ReadSound(Path("peak.wav"))), -1.0, 0.1);
  // The peak is checked in the converted file, since resampling can change the highest sample.
  ASSERT_EQ(Run({"--normalize", "--rate", "48000", "--bits", "32f", song, Path("peak48.wav")}), RENDER_EXIT_OK);
  EXPECT_NEAR(PeakDb(ReadSound(Path("peak48.wav"))), -1.0, 0.1);
  ASSERT_EQ(Run({"--loudness", "-20", song, Path("loud.flac")}), RENDER_EXIT_OK) << m_Messages;
  const Sound loud = ReadSound(Path("loud.flac"));
  CLoudnessMeter meter(loud.rate, loud.channels);
  // The meter takes a number of frames, so the interleaved sample count is divided by the
  // channels.
  meter.Add(loud.floats.data(), loud.floats.size() / loud.channels);
  EXPECT_NEAR(meter.IntegratedLufs(), -20.0, 0.2);
  // The command also has to report the loudness in its messages.
  EXPECT_NE(m_Messages.find("LUFS"), std::string::npos);
}

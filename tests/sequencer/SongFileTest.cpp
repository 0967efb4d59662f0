#include "sequencer/SongFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "platform/BinaryFile.h"
#include "platform/WaveOut.h"
#include "sequencer/SongSlots.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

// A slot table with no instruments or effects: enough for the song's own chunks.
class EmptySlots : public CSongSlots {
public:
  int GetInstrumentType(int) const override { return 0; }
  CInstrument* GetInstrumentObject(int) const override { return nullptr; }
  int GetEffectType(int, int) const override { return 0; }
  CEffect* GetEffectObject(int, int) const override { return nullptr; }
  void RemoveInstrument(int) override {}
  bool SetInstrumentType(int, int type) override { return type != 0; }
  bool SetEffect(int, int, int) override { return false; }
};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class SongFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    SelectWaveOutBackend(WaveOutBackend::NullRealTime);
    ASSERT_TRUE(m_Engine.Start(44100, true, 16));
    m_Transport.SetTempo(140);  // 54 ticks per step
    ASSERT_TRUE(m_Song.AllocateTracks(m_Transport.m_TicksPerStep));
    char pattern[] = "/tmp/songfileXXXXXX";
    m_Folder = mkdtemp(pattern);
  }
  void TearDown() override { m_Engine.Stop(); }

  std::string Path(const char* name) const { return m_Folder + "/" + name; }

  CAudioEngine m_Engine;
  CTransport m_Transport;
  CTrackSet m_Song;
  EmptySlots m_Slots;
  CSongFile m_File{m_Song, nullptr, m_Transport, m_Engine, m_Slots, nullptr};
  std::string m_Folder;
};

// Walks the chunks of a saved file: tag and length of each, then the end tag.
std::vector<std::pair<int, uint32_t>> Chunks(const std::vector<uint8_t>& bytes) {
  std::vector<std::pair<int, uint32_t>> chunks;
  size_t at = 0;
  while (at < bytes.size()) {
    int tag = bytes[at];
    if (tag == 0) {
      chunks.push_back({0, 0});
      break;
    }
    uint32_t length = GetU32(&bytes[at + 1]);
    chunks.push_back({tag, length});
    at += 1 + length;
  }
  return chunks;
}

// Where the chunk with this tag starts (its tag byte).
size_t ChunkOffset(const std::vector<uint8_t>& bytes, int tag) {
  size_t at = 0;
  while (at < bytes.size() && bytes[at] != tag) at += 1 + GetU32(&bytes[at + 1]);
  return at;
}

}  // namespace

TEST_F(SongFileTest, EmptySongWithAllOptionsHasTheChunkSequenceAndLengths) {
  ASSERT_TRUE(m_File.SaveSong(Path("empty.song").c_str(), 15));
  std::vector<std::pair<int, uint32_t>> expected = {{1, 16}, {2, 84}, {7, 84}, {3, 488},
                                                    {6, 20}, {5, 52}, {8, 20}, {0, 0}};
  EXPECT_EQ(Chunks(ReadAll(Path("empty.song"))), expected);
}

TEST_F(SongFileTest, NotesAndNamesRoundTripInSteps) {
  m_Song.AddNote(0, 60, 100, 300, 50);  // 1.8518518 and 3.0 steps at 54 ticks per step
  m_Song.SetTrackName(0, "Bass");
  ASSERT_TRUE(m_File.SaveSong(Path("a.song").c_str(), 0));
  std::vector<uint8_t> bytes = ReadAll(Path("a.song"));
  // Tag 2 follows the 17-byte transport chunk; track 0's first note starts after index and count.
  const uint8_t* note = &bytes[17 + 5 + 1 + 4];
  float start, length;
  std::memcpy(&start, note + 2, 4);
  std::memcpy(&length, note + 6, 4);
  EXPECT_FLOAT_EQ(start, 1.8518518f);
  EXPECT_FLOAT_EQ(length, 3.0f);
  // The name chunk: byte 5 then "Bass" and its terminator.
  const std::string bass = "Bass";
  auto name = std::search(bytes.begin(), bytes.end(), bass.begin(), bass.end());
  ASSERT_NE(name, bytes.end());
  EXPECT_EQ(*(name - 1), 5);
  EXPECT_EQ(*(name + 4), 0);

  m_Song.ClearAll();
  ASSERT_TRUE(m_File.LoadSongFromPath(Path("a.song").c_str()));
  ASSERT_EQ(m_Song.NoteCount(0), 1);
  EXPECT_EQ(m_Song.Note(0, 0)->m_Start, 100u);
  EXPECT_EQ(m_Song.Note(0, 0)->m_Length, 162);
  EXPECT_STREQ(m_Song.TrackName(0), "Bass");
}

TEST_F(SongFileTest, UnknownChunksAreSkippedAndAMissingEndTagFails) {
  ASSERT_TRUE(m_File.SaveSong(Path("b.song").c_str(), 0));
  std::vector<uint8_t> bytes = ReadAll(Path("b.song"));
  // Tag 9 with length 10 before the end tag: 6 bytes after its length field are passed over.
  std::vector<uint8_t> extra = {9, 10, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  bytes.insert(bytes.end() - 1, extra.begin(), extra.end());
  WriteAll(Path("c.song"), bytes);
  EXPECT_TRUE(m_File.LoadSongFromPath(Path("c.song").c_str()));
  bytes.pop_back();  // drop the end tag
  WriteAll(Path("d.song"), bytes);
  EXPECT_FALSE(m_File.LoadSongFromPath(Path("d.song").c_str()));
}

TEST_F(SongFileTest, HostileFilesFailFastAndKeepWhatWasRead) {
  m_Song.AddNote(3, 64, 0, 54, 40);
  ASSERT_TRUE(m_File.SaveSong(Path("e.song").c_str(), 0));
  const std::vector<uint8_t> good = ReadAll(Path("e.song"));
  const size_t notes = 17;            // the notes chunk's tag
  const size_t track3 = notes + 5 + 3 * 5;  // tracks 0..2 hold no notes
  struct Case {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"count far beyond the chunk", track3 + 1, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"negative count", track3 + 1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"chunk length past the end of the file", notes + 1, {0xFF, 0xFF, 0xFF, 0x00}},
      {"length that cannot count itself", notes + 1, {2, 0, 0, 0}},
      {"tempo of 0", 5, {0, 0, 0, 0}},
      {"beats per bar beyond any metre", 9, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"steps per beat of 0", 13, {0, 0, 0, 0}},
      {"pitch above 127", track3 + 5, {200}},
      {"start of NaN", track3 + 7, {0, 0, 0xC0, 0x7F}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
    WriteAll(Path("hostile.song"), bytes);
    EXPECT_FALSE(m_File.LoadSongFromPath(Path("hostile.song").c_str())) << c.what;
  }
  std::vector<uint8_t> cut(good.begin(), good.begin() + track3 + 7);  // ends inside a note
  WriteAll(Path("cut.song"), cut);
  EXPECT_FALSE(m_File.LoadSongFromPath(Path("cut.song").c_str()));
}

// A track whose third note is damaged keeps the two notes read before it,
// ordered by start although the file held them the other way round.
TEST_F(SongFileTest, ATrackCutShortKeepsItsNotesInOrder) {
  m_Song.AddNote(3, 60, 0, 54, 40);
  m_Song.AddNote(3, 62, 108, 162, 40);
  m_Song.AddNote(3, 64, 216, 270, 40);
  ASSERT_TRUE(m_File.SaveSong(Path("order.song").c_str(), 0));
  std::vector<uint8_t> bytes = ReadAll(Path("order.song"));
  const size_t track3Notes = 17 + 5 + 3 * 5 + 5;
  // Swap the first two notes and give the third a pitch above 127.
  std::swap_ranges(bytes.begin() + track3Notes, bytes.begin() + track3Notes + 10,
                   bytes.begin() + track3Notes + 10);
  bytes[track3Notes + 20] = 200;
  WriteAll(Path("order.song"), bytes);
  EXPECT_FALSE(m_File.LoadSongFromPath(Path("order.song").c_str()));
  ASSERT_EQ(m_Song.NoteCount(3), 2);
  EXPECT_EQ(m_Song.Note(3, 0)->m_Start, 0u);
  EXPECT_EQ(m_Song.Note(3, 1)->m_Start, 108u);
}

TEST_F(SongFileTest, OutOfRangeTrackNameIsTerminatedAtSixtyThreeCharacters) {
  ASSERT_TRUE(m_File.SaveSong(Path("f.song").c_str(), 0));
  std::vector<uint8_t> bytes = ReadAll(Path("f.song"));
  bytes.resize(bytes.size() - 1 - 21);  // drop the names chunk and the end tag
  std::vector<uint8_t> names = {8, 0, 0, 0, 0, 100};
  names.insert(names.end(), 100, 'x');  // 100 bytes, no terminator
  names.insert(names.end(), 15, 0);
  uint32_t length = static_cast<uint32_t>(names.size() - 1);
  std::memcpy(&names[1], &length, 4);
  bytes.insert(bytes.end(), names.begin(), names.end());
  bytes.push_back(0);
  WriteAll(Path("g.song"), bytes);
  ASSERT_TRUE(m_File.LoadSongFromPath(Path("g.song").c_str()));
  EXPECT_EQ(std::string(m_Song.TrackName(0)), std::string(63, 'x'));
}

TEST_F(SongFileTest, SaveToAnUnwritableFolderReportsFailure) {
  EXPECT_FALSE(m_File.SaveSong("/nonexistent-folder/x.song", 15));
}

// Damage in the chunks after the notes fails the load and keeps the notes and
// tempo read before it; a controller value beyond the lanes' range is clamped.
TEST_F(SongFileTest, DamagedLaterChunksFailAndKeepTheNotes) {
  m_Transport.SetTempo(120);
  m_Song.SetResolution(m_Transport.m_TicksPerStep);
  m_Song.AddNote(3, 64, 0, 63, 40);
  m_Song.SetController(3, 1, 1, 63, 10);
  ASSERT_TRUE(m_File.SaveSong(Path("later.song").c_str(), 15));
  const std::vector<uint8_t> good = ReadAll(Path("later.song"));
  const size_t firstCount = 5 + 1;   // after the tag, the length and track 0's index
  const size_t firstByte = 5;        // the first type or name length
  const size_t track3Point = 5 + 3 * 5 + 5;  // tracks 0..2 hold no points
  struct Case {
    const char* what;
    int tag;
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"controller count beyond the chunk", SONG_TAG_CONTROLLERS, firstCount, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"negative controller count", SONG_TAG_CONTROLLERS, firstCount, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"controller chunk past the end of the file", SONG_TAG_CONTROLLERS, 1, {0xFF, 0xFF, 0xFF, 0x00}},
      {"instrument type that does not exist", SONG_TAG_INSTRUMENTS, firstByte, {9}},
      {"instrument chunk past the end of the file", SONG_TAG_INSTRUMENTS, 1, {0xFF, 0xFF, 0xFF, 0x00}},
      {"effect type that does not exist", SONG_TAG_EFFECTS, firstByte, {9}},
      {"effect chunk past the end of the file", SONG_TAG_EFFECTS, 1, {0xFF, 0xFF, 0xFF, 0x00}},
      {"name longer than the rest of the file", SONG_TAG_NAMES, firstByte, {200}},
      {"names chunk past the end of the file", SONG_TAG_NAMES, 1, {0xFF, 0xFF, 0xFF, 0x00}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    const size_t at = ChunkOffset(bytes, c.tag) + c.offset;
    ASSERT_LT(at + c.bytes.size(), bytes.size()) << c.what;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + at);
    WriteAll(Path("damaged.song"), bytes);
    m_Transport.SetTempo(140);
    m_Song.ClearAll();
    EXPECT_FALSE(m_File.LoadSongFromPath(Path("damaged.song").c_str())) << c.what;
    EXPECT_EQ(m_Transport.m_Tempo, 120) << c.what;
    EXPECT_EQ(m_Song.NoteCount(3), 1) << c.what;
  }

  std::vector<uint8_t> loud = good;
  loud[ChunkOffset(loud, SONG_TAG_CONTROLLERS) + track3Point + 4] = 200;
  WriteAll(Path("loud.song"), loud);
  ASSERT_TRUE(m_File.LoadSongFromPath(Path("loud.song").c_str()));
  ASSERT_EQ(m_Song.ControllerCount(3), 1);
  EXPECT_EQ(m_Song.Controller(3, 0)->m_Position, 1);
  EXPECT_EQ(m_Song.Controller(3, 0)->m_Value, 64);
}

namespace {
// A song of a transport chunk, a notes chunk with `notes` zero notes on
// track 0 and a controllers chunk with `points` (position, param, value) on
// track 1, then the end tag.
struct RawPoint {
  uint16_t position;
  uint8_t param, value;
};
std::vector<uint8_t> RawSong(uint32_t notes, const std::vector<RawPoint>& points) {
  std::vector<uint8_t> out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  out.push_back(SONG_TAG_TRANSPORT);
  u32(16);
  u32(140);
  u32(4);
  u32(8);
  out.push_back(SONG_TAG_NOTES);
  u32(4 + 16 * 5 + notes * 10);
  for (int t = 0; t < 16; ++t) {
    out.push_back(static_cast<uint8_t>(t));
    u32(t == 0 ? notes : 0);
    if (t == 0) out.resize(out.size() + static_cast<size_t>(notes) * 10, 0);
  }
  out.push_back(SONG_TAG_CONTROLLERS);
  u32(static_cast<uint32_t>(4 + 16 * 5 + points.size() * 5));
  for (int t = 0; t < 16; ++t) {
    out.push_back(static_cast<uint8_t>(t));
    u32(t == 1 ? static_cast<uint32_t>(points.size()) : 0);
    if (t != 1) continue;
    for (const RawPoint& p : points)
      out.insert(out.end(), {static_cast<uint8_t>(p.position), static_cast<uint8_t>(p.position >> 8), p.param, 0, p.value});
  }
  out.push_back(SONG_TAG_END);
  return out;
}
}  // namespace

// A lane stored back to front loads in one ordering pass (point by point it
// took quadratic time), with repeated points merged as one by one.
TEST_F(SongFileTest, ControllerPointsOutOfOrderLoadOrderedAndMerged) {
  std::vector<RawPoint> points;
  for (int position = 40000; position >= 0; position -= 2) points.push_back({static_cast<uint16_t>(position), 7, 1});
  points.push_back({100, 7, 33});  // repeats step 100: the value changes, no new point
  points.push_back({100, 8, 20});  // another parameter at the same step
  WriteAll(Path("backwards.song"), RawSong(1, points));
  ASSERT_TRUE(m_File.LoadSongFromPath(Path("backwards.song").c_str()));
  ASSERT_EQ(m_Song.ControllerCount(1), 20002);
  for (int i = 1; i < m_Song.ControllerCount(1); ++i)
    ASSERT_LE(m_Song.Controller(1, i - 1)->m_Position, m_Song.Controller(1, i)->m_Position);
  const int at100 = m_Song.FindController(1, 7, 0, 100);
  ASSERT_NE(at100, 0);
  EXPECT_EQ(m_Song.Controller(1, at100 - 1)->m_Value, 33);
  EXPECT_NE(m_Song.FindController(1, 8, 0, 100), 0);
}

TEST_F(SongFileTest, MoreNotesOrPointsThanASongHoldsAreRefusedAndTheSongStays) {
  m_Song.AddNote(5, 60, 0, 54, 40);
  const std::string notes = Path("too-many-notes.song");
  WriteAll(notes, RawSong(CTrackSet::kMaxSongNotes + 1, {}));
  EXPECT_FALSE(m_File.LoadSongFromPath(notes.c_str()));
  EXPECT_NE(m_File.FailureReason().find("more than 2000000 notes"), std::string::npos) << m_File.FailureReason();
  EXPECT_EQ(m_Song.NoteCount(5), 1);  // refused before the old notes were cleared
  EXPECT_EQ(m_Song.TotalNotes(), 1);

  std::vector<RawPoint> points(CTrackSet::kMaxSongControllers + 1, RawPoint{1, 1, 1});
  WriteAll(Path("too-many-points.song"), RawSong(1, points));
  EXPECT_FALSE(m_File.LoadSongFromPath(Path("too-many-points.song").c_str()));
  EXPECT_NE(m_File.FailureReason().find("more than 2000000 controller points"), std::string::npos);
  EXPECT_EQ(m_Song.TotalControllers(), 0);
  // A damaged file says nothing more than that it failed.
  WriteAll(Path("cut.song"), {SONG_TAG_TRANSPORT, 16, 0});
  EXPECT_FALSE(m_File.LoadSongFromPath(Path("cut.song").c_str()));
  EXPECT_TRUE(m_File.FailureReason().empty());
}

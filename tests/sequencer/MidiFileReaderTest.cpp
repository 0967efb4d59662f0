/*
 * Feeds byte images to ReadMidiFile and checks its return code and the callbacks it makes. Parse
 * writes an image to a temporary file and runs a reader over it; when given a Log, Record first
 * hooks a handler to each callback that turns its arguments into a line of text. Tests of good
 * files compare those lines, while tests of malformed ones pass no log and compare only the code.
 */
#include "sequencer/MidiFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MidiBytes.h"

namespace {

// Every handler writes one line, so a test can compare the whole sequence.
struct Log {
  std::vector<std::string> lines;
  // Counted from 0, so 2 stops at the third line. With -1 no index ever matches and the parse runs
  // through.
  int abortAfter = -1;  // abort on this line number

  int Add(const std::string& line) {
    lines.push_back(line);
    // The index of the line just added decides the handler's result: 1 tells the reader to stop, 0
    // to go on.
    return static_cast<int>(lines.size()) - 1 == abortAfter ? 1 : 0;
  }
};

Log& L(void* u) { return *static_cast<Log*>(u); }
std::string S(int v) { return std::to_string(v); }
std::string Hex(int length, const uint8_t* bytes) {
  std::string out;
  // Two digits and the terminating zero fit, since a byte never prints longer than FF.
  char h[4];
  for (int i = 0; i < length; ++i) {
    snprintf(h, sizeof h, "%02X", bytes[i]);
    out += h;
  }
  return out;
}

void Record(MidiFileReader& r, Log& log) {
  // The handlers capture nothing and reach the log only through this pointer, so the log must
  // outlive the read.
  r.m_User = &log;
  r.m_OnHeader = [](void* u, int f, int t, int d) { return L(u).Add("hdr " + S(f) + " " + S(t) + " " + S(d)); };
  r.m_OnTrackStart = [](void* u, int i) { return L(u).Add("start " + S(i)); };
  r.m_OnTrackEnd = [](void* u, int i) { return L(u).Add("end " + S(i)); };
  // Velocity is logged as delivered. A note-on with velocity 0 stays an "on" line, which shows
  // that the reader does not turn it into a note-off.
  r.m_OnNoteOn = [](void* u, int32_t t, int c, int k, int v) {
    return L(u).Add("on " + S(t) + " " + S(c) + " " + S(k) + " " + S(v));
  };
  r.m_OnNoteOff = [](void* u, int32_t t, int c, int k, int v) {
    return L(u).Add("off " + S(t) + " " + S(c) + " " + S(k) + " " + S(v));
  };
  r.m_OnControlChange = [](void* u, int32_t t, int c, int n, int v) {
    return L(u).Add("cc " + S(t) + " " + S(c) + " " + S(n) + " " + S(v));
  };
  r.m_OnProgramChange = [](void* u, int32_t t, int c, int v) {
    return L(u).Add("prog " + S(t) + " " + S(c) + " " + S(v));
  };
  r.m_OnPitchBend = [](void* u, int32_t t, int c, int v) {
    return L(u).Add("bend " + S(t) + " " + S(c) + " " + S(v));
  };
  // The text is appended as a C string, so this relies on the reader ending it with a zero; the
  // length is logged beside it.
  r.m_OnText = [](void* u, int32_t t, int type, int len, const char* text) {
    return L(u).Add("text " + S(t) + " " + S(type) + " " + S(len) + " " + text);
  };
  r.m_OnTempo = [](void* u, int32_t t, int us) { return L(u).Add("tempo " + S(t) + " " + S(us)); };
  r.m_OnTimeSignature = [](void* u, int32_t t, int n, int d, int c, int q) {
    return L(u).Add("timesig " + S(t) + " " + S(n) + "/" + S(d) + " " + S(c) + " " + S(q));
  };
  r.m_OnKeySignature = [](void* u, int32_t t, int s, int m) {
    return L(u).Add("key " + S(t) + " " + S(s) + " " + S(m));
  };
  r.m_OnSysEx = [](void* u, int32_t t, int len, const uint8_t* b) {
    return L(u).Add("sysex " + S(t) + " " + Hex(len, b));
  };
  r.m_OnEscapedBytes = [](void* u, int32_t t, int len, const uint8_t* b) {
    return L(u).Add("escaped " + S(t) + " " + Hex(len, b));
  };
  r.m_OnEndOfTrack = [](void* u, int32_t t) { return L(u).Add("eot " + S(t)); };
  r.m_OnOtherMeta = [](void* u, int32_t t, int type, int len, const uint8_t* b) {
    return L(u).Add("meta " + S(t) + " " + S(type) + " " + Hex(len, b));
  };
}

// Returns the reader's code, or -1 if the temporary file could not be opened. A null log leaves
// all handlers unset, which the reader must accept.
int Parse(const Bytes& image, Log* log, bool continuation = false) {
  FILE* file = OpenImage(image);
  if (!file) return -1;
  MidiFileReader r;
  r.m_File = file;
  r.m_ContinuationMode = continuation ? 1 : 0;
  if (log) Record(r, *log);
  const int result = ReadMidiFile(&r);
  // Checked after failed parses as well as good ones: the reader may not leave its buffer behind
  // on any path.
  EXPECT_EQ(r.m_Buffer, nullptr);
  fclose(file);
  return result;
}

}  // namespace

// Times add up over all events, including meta and sysex: 96 + 129 = 225, then 235. Tempo bytes 07
// A1 20 are 500000, the time signature's 3 means 2 to the 3rd, or 8, and key byte FD is signed,
// -3. Bends join two 7-bit halves, low one first, less 8192: 00 40 gives 64 * 128 - 8192 = 0.
TEST(MidiFileReader, DispatchesEventsWithRunningStatusSurvivingMetaAndSysEx) {
  const Bytes image = Cat({
      Header(1, 1, 96),
      Track(Cat({
          Ev(0, Text(3, "Lead")),
          Ev(0, Meta(0x51, {0x07, 0xA1, 0x20})),
          Ev(0, Meta(0x58, {6, 3, 24, 8})),
          Ev(0, Meta(0x59, {0xFD, 1})),
          Ev(0, {0x91, 60, 100}),
          Ev(96, {0xFF, 0x01, 0x02, 'h', 'i'}),  // a meta between running-status notes
          Ev(0, {64, 90}),                       // note on 64 by running status
          Ev(0x81, {0xF0, 0x02, 0x7E, 0xF7}),    // sysex, delta of two bytes (129)
          Ev(0, {60, 0}),                        // still note on, velocity 0
          Ev(10, {0x81, 64, 40}),
          Ev(0, {0xB2, 7, 100}),
          Ev(0, {0xC2, 5}),
          Ev(0, {0xE2, 0x00, 0x00}),
          Ev(0, {0x7F, 0x7F}),                   // running pitch bend: +8191
          Ev(0, {0xE2, 0x00, 0x40}),             // centre
          Ev(0, {0xF7, 0x02, 0x01, 0x02}),       // escaped bytes
          Ev(0, Meta(0x20, {3})),
          EndOfTrack(),
      })),
  });
  Log log;
  ASSERT_EQ(Parse(image, &log), MIDI_OK);
  const std::vector<std::string> expected = {
      "hdr 1 1 96",     "start 0",         "text 0 3 4 Lead", "tempo 0 500000",
      "timesig 0 6/8 24 8", "key 0 -3 1",  "on 0 1 60 100",   "text 96 1 2 hi",
      "on 96 1 64 90",  "sysex 225 F07EF7", "on 225 1 60 0",  "off 235 1 64 40",
      "cc 235 2 7 100", "prog 235 2 5",    "bend 235 2 -8192", "bend 235 2 8191",
      "bend 235 2 0",   "escaped 235 0102", "meta 235 32 03", "eot 235",
      "end 0",
  };
  // Comparing whole vectors also catches extra, missing or reordered callbacks.
  EXPECT_EQ(log.lines, expected);
}

TEST(MidiFileReader, SysExContinuationPacketsJoinWhenEnabled) {
  const Bytes events = Cat({
      Ev(0, {0xF0, 0x02, 0x43, 0x12}),
      Ev(5, {0xF7, 0x02, 0x34, 0xF7}),
      EndOfTrack(),
  });
  const Bytes image = Cat({Header(0, 1, 96), Track(events)});
  Log joined;
  ASSERT_EQ(Parse(image, &joined, true), MIDI_OK);
  // Index 2 follows the header and track start lines. The joined message carries the time of its
  // last packet, 5, and the F7 that opens the second packet is dropped while the one ending its
  // data stays.
  EXPECT_EQ(joined.lines[2], "sysex 5 F0431234F7");

  // Without continuation mode the pieces arrive as they stand.
  Log apart;
  ASSERT_EQ(Parse(image, &apart, false), MIDI_OK);
  // The sysex line has F0 put back in front, but escaped bytes come without their leading F7.
  EXPECT_EQ(apart.lines[2], "sysex 0 F04312");
  EXPECT_EQ(apart.lines[3], "escaped 5 34F7");

  // In continuation mode anything but a packet is an error.
  const Bytes broken = Cat({Header(0, 1, 96),
                            Track(Cat({Ev(0, {0xF0, 0x01, 0x43}), Ev(0, {0x90, 60, 1})}))});
  // The first packet does not end in F7, so the message is still open when the note-on arrives.
  EXPECT_EQ(Parse(broken, nullptr, true), MIDI_CONTINUATION_EXPECTED);
}

TEST(MidiFileReader, HandlerAbortStopsTheParse) {
  const Bytes image = Cat({Header(1, 2, 96), Track(Cat({Ev(0, {0x90, 60, 1}), EndOfTrack()})),
                           Track(EndOfTrack())});
  Log log;
  log.abortAfter = 2;  // the note on
  EXPECT_EQ(Parse(image, &log), MIDI_ABORTED);
  // Header, track start and note-on only: after the abort not even the track end is reported, and
  // the second track is never begun.
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(Parse(image, nullptr), MIDI_OK);  // no handlers at all
}

// Which limit runs out first decides the code. A track that announces its 3 bytes but cuts a
// note-on short gives MIDI_CHUNK_ENDED; one that announces 1000 bytes and holds 3 gives
// MIDI_READ_ERROR.
TEST(MidiFileReader, MalformedFilesGiveTheirCodes) {
  const Bytes header = Header(0, 1, 96);
  // In the overflow case each delta is 268435455, the largest that four bytes can hold. Eight of
  // them make 2147483640, which still fits the signed 32-bit time; the ninth does not.
  struct Case {
    const char* what;
    Bytes image;
    int expected;
  } cases[] = {
      {"empty file", {}, MIDI_READ_ERROR},
      {"wrong header id", Cat({{'M', 'T', 'h', 'x'}, Be32(6)}), MIDI_BAD_CHUNK_ID},
      {"header shorter than its fields", Cat({{'M', 'T', 'h', 'd'}, Be32(4), {0, 0, 0, 1}}),
       MIDI_CHUNK_ENDED},
      {"header length beyond the file", Cat({{'M', 'T', 'h', 'd'}, Be32(0xFFFFFFF0u),
                                             {0, 0, 0, 1, 0, 96}}),
       MIDI_READ_ERROR},
      {"missing track", header, MIDI_READ_ERROR},
      {"65535 tracks announced, one present", Cat({Header(1, 65535, 96), Track(EndOfTrack())}),
       MIDI_READ_ERROR},
      {"wrong track id", Cat({header, {'M', 'T', 'r', 'x'}, Be32(0)}), MIDI_BAD_CHUNK_ID},
      {"track length beyond the file", Cat({header, {'M', 'T', 'r', 'k'}, Be32(1000), {0, 0x90, 60}}),
       MIDI_READ_ERROR},
      {"event cut by the chunk end", Cat({header, Track({0, 0x90, 60})}), MIDI_CHUNK_ENDED},
      {"delta time cut by the chunk end", Cat({header, Track({0x81})}), MIDI_CHUNK_ENDED},
      {"five-byte delta time", Cat({header, Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})}),
       MIDI_NUMBER_TOO_LARGE},
      {"absolute time overflow",
       Cat({header, Track(Cat({Ev(0x0FFFFFFF, {0x90, 60, 1}), Ev(0x0FFFFFFF, {60, 1}),
                               Ev(0x0FFFFFFF, {60, 1}), Ev(0x0FFFFFFF, {60, 1}),
                               Ev(0x0FFFFFFF, {60, 1}), Ev(0x0FFFFFFF, {60, 1}),
                               Ev(0x0FFFFFFF, {60, 1}), Ev(0x0FFFFFFF, {60, 1}),
                               Ev(0x0FFFFFFF, {60, 1})}))}),
       MIDI_NUMBER_TOO_LARGE},
      {"data before any status", Cat({header, Track({0, 60, 100})}), MIDI_NO_RUNNING_STATUS},
      {"status where data belongs", Cat({header, Track({0, 0x90, 0x90, 100})}), MIDI_BAD_STATUS},
      {"second data byte with top bit", Cat({header, Track({0, 0x90, 60, 0xE4})}), MIDI_BAD_STATUS},
      {"system common status", Cat({header, Track({0, 0xF2, 0, 0})}), MIDI_BAD_STATUS},
      {"meta length beyond its chunk", Cat({header, Track({0, 0xFF, 0x01, 0x7F, 'a'})}),
       MIDI_CHUNK_ENDED},
      {"meta length beyond the file",
       Cat({header, {'M', 'T', 'r', 'k'}, Be32(0x7FFFFFFF), {0, 0xFF, 0x01, 0x87, 0xFF, 0xFF, 0x7F}}),
       MIDI_READ_ERROR},
      {"sysex length beyond its chunk", Cat({header, Track({0, 0xF0, 0x05, 0x01})}), MIDI_CHUNK_ENDED},
      {"escape length beyond its chunk", Cat({header, Track({0, 0xF7, 0x05, 0x01})}), MIDI_CHUNK_ENDED},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case's
  // description names the one that failed.
  for (const Case& c : cases) EXPECT_EQ(Parse(c.image, nullptr), c.expected) << c.what;
}

// A tempo of 2 bytes, a time signature of 3 and a key signature of 1 are too short for their
// fields. They are dropped without a callback, not even the one for other metas, and the parse
// still succeeds. In the last time signature the power 200 is capped at 30, giving 1073741824,
// which fits an int.
TEST(MidiFileReader, ShortMetaEventsAreSkipped) {
  const Bytes image = Cat({Header(0, 1, 96),
                           Track(Cat({Ev(0, Meta(0x51, {0x07, 0xA1})), Ev(0, Meta(0x58, {4, 2, 24})),
                                      Ev(0, Meta(0x59, {1})), Ev(0, Meta(0x00, {1})),
                                      Ev(0, Meta(0x58, {4, 200, 24, 8})), EndOfTrack()}))});
  Log log;
  ASSERT_EQ(Parse(image, &log), MIDI_OK);
  // Only the full time signature arrives, its power bounded.
  const std::vector<std::string> expected = {"hdr 0 1 96", "start 0", "timesig 0 4/1073741824 24 8",
                                             "eot 0", "end 0"};
  EXPECT_EQ(log.lines, expected);
}

// Writes the fuzz targets' seed inputs: the project's own small files (songs,
// patches, WAV and MIDI fixtures, resources) and bodies saved by the
// program's own classes (every effect, a drum kit, a sampler, a sample
// record, the mixer and strip chunks), each prefixed with the selector bytes
// its target reads first.
//
//   quavrion_fuzz_seeds ROOT   (writes ROOT/tests/fuzz/seeds/<Target>/)
//
// The output is the same on every run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/ChannelStrip.h"
#include "audio/Settings.h"
#include "effects/Effect.h"
#include "instruments/DrumKit.h"
#include "instruments/Random15.h"
#include "instruments/Sample.h"
#include "instruments/Sampler.h"
#include "platform/WaveOut.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Set once by main before the first seed is written. Both reading and writing paths are built from
// it by plain concatenation.
std::string g_Root;
// A sticky result: steps can clear it and none sets it back to true. One failure therefore lets
// the remaining seeds be made and still turns up in the exit code.
bool g_Ok = true;

// An unreadable file gives empty bytes after clearing g_Ok, so the caller goes on and writes a
// seed that holds just the prefix.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "quavrion_fuzz_seeds: cannot read %s\n", path.c_str());
    g_Ok = false;
  }
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the prefix and then the body, replacing a file of the same name, so two seeds of one
// target need different names.
void Seed(const std::string& target, const std::string& name, const Bytes& prefix, const Bytes& body) {
  const std::string folder = g_Root + "/tests/fuzz/seeds/" + target;
  // mkdir makes one level at a time, so the parent comes first, and tests/fuzz must already exist.
  // Its results are ignored because the folders are there on a second run; a folder that could not
  // be made shows up as a stream that failed to open.
  mkdir((g_Root + "/tests/fuzz/seeds").c_str(), 0755);
  mkdir(folder.c_str(), 0755);
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  g_Ok = g_Ok && out.good();
}

// The seed keeps the file's base name: "songs/jingle.song" is written as "jingle.song". With no
// slash, npos + 1 wraps to 0 and the whole string is the name.
void SeedFile(const std::string& target, const std::string& relative, const Bytes& prefix = {}) {
  const size_t slash = relative.rfind('/');
  Seed(target, relative.substr(slash + 1), prefix, ReadFile(g_Root + "/" + relative));
}

// What a Save call writes, through a temporary file.
template <typename Write>
Bytes Saved(Write write) {
  FILE* file = tmpfile();
  if (!file) return {};
  // The save stands on the left of && so that it runs even after an earlier failure. The other way
  // round, a false g_Ok would skip it and leave the body empty.
  g_Ok = write(file) && g_Ok;
  // The position after saving serves as the length, so the save must leave the file at its end.
  // The rewind below is also the positioning call that C requires between writing and reading one
  // stream.
  Bytes bytes(static_cast<size_t>(ftell(file)));
  rewind(file);
  if (!bytes.empty() && fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) g_Ok = false;
  fclose(file);
  return bytes;
}

// Appends the low bytes of value, least significant first: 22050 is 0x5622, so two bytes give
// 0x22, 0x56. The count must not pass 4, since shifting a 32-bit value by 32 or more is undefined.
void Le(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A short 16-bit mono WAV of a falling ramp; with a "smpl" chunk looping
// samples 8..55 at unity note 60 when asked.
Bytes SmallWav(bool loopChunk) {
  Bytes data;
  // 64 samples from 8000 down to 8000 - 250 * 63 = -7750, so the ramp crosses zero. The casts keep
  // the two's complement bits of the negative ones.
  for (int i = 0; i < 64; ++i) Le(data, static_cast<uint16_t>(static_cast<int16_t>(8000 - 250 * i)), 2);
  // Bytes 4 to 7 hold zeros until the total size is known, and are filled in at the end.
  Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The format chunk: 16 bytes, PCM, one channel, 22050 samples a second, 22050 * 2 = 44100 bytes
  // a second, 2 bytes a frame, 16 bits.
  Le(out, 16, 4);
  Le(out, 1, 2);
  Le(out, 1, 2);
  Le(out, 22050, 4);
  Le(out, 44100, 4);
  Le(out, 2, 2);
  Le(out, 16, 2);
  if (loopChunk) {
    out.insert(out.end(), {'s', 'm', 'p', 'l'});
    // Nine header fields of 4 bytes make 36, and one loop of six fields makes 24. Adding a loop
    // means changing both this sum and the loop count in the header.
    Le(out, 36 + 24, 4);
    // 45351 is the sample period in nanoseconds, 1000000000 / 22050 rounded down.
    const uint32_t header[9] = {0, 0, 45351, 60, 0, 0, 0, 1, 0};
    for (uint32_t field : header) Le(out, field, 4);
    const uint32_t loop[6] = {0, 0, 8, 55, 0, 0};
    for (uint32_t field : loop) Le(out, field, 4);
  }
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Le(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  // The RIFF size leaves out its own first 8 bytes: 172 - 8 = 164 without the loop chunk, 240 - 8
  // = 232 with it.
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return out;
}

// Gives the bytes a path, for loaders that take a file name. The caller must unlink the file. The
// path is a writable array because mkstemp replaces the X characters in place.
std::string WriteTemporary(const Bytes& bytes) {
  char path[] = "/tmp/quavrion-fuzz-seedXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) g_Ok = false;
  if (fd >= 0) close(fd);
  return path;
}

// A Standard MIDI File's tracks as the bytes a MIDI cable would carry:
// the channel messages with the file's running status kept, system
// exclusive messages whole, meta events and delta times left out; a clock
// byte (0xF8) between messages every `clockEvery` of them (0: none).
Bytes WireBytes(const Bytes& file, int clockEvery) {
  Bytes out;
  size_t at = 14;  // after the header chunk
  auto varLength = [&](size_t& p) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && p < file.size(); ++i) {
      const uint8_t byte = file[p++];
      value = (value << 7) | (byte & 0x7F);
      if (!(byte & 0x80)) break;
    }
    return value;
  };
  int messages = 0;
  while (at + 8 <= file.size()) {
    const size_t end = std::min(file.size(), at + 8 + ((size_t{file[at + 4]} << 24) | (size_t{file[at + 5]} << 16) |
                                                        (size_t{file[at + 6]} << 8) | file[at + 7]));
    const bool track = std::equal(file.begin() + at, file.begin() + at + 4, "MTrk");
    size_t p = at + 8;
    uint8_t running = 0;
    while (track && p < end) {
      varLength(p);
      if (p >= end) break;
      uint8_t status = file[p];
      if (status == 0xFF) {
        p += 2;
        p += varLength(p);
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        ++p;
        const uint32_t length = varLength(p);
        if (status == 0xF0) out.push_back(0xF0);
        for (uint32_t i = 0; i < length && p < end; ++i) out.push_back(file[p++]);
        continue;
      }
      if (status & 0x80) {
        if (status != running) out.push_back(status);
        running = status;
        ++p;
      }
      const int data = (running & 0xE0) == 0xC0 ? 1 : 2;
      for (int i = 0; i < data && p < end; ++i) out.push_back(file[p++]);
      if (clockEvery && ++messages % clockEvery == 0) out.push_back(0xF8);
    }
    at = end;
  }
  return out;
}

void ProjectFiles() {
  for (const char* bmp : {"FLAGS", "HKNOB", "SMALLVU", "VKNOB", "CHECKBOX", "SLIDER2"})
    SeedFile("BitmapFuzz", std::string("resources/BITMAP/") + bmp + ".bmp");
  for (const char* font : {"INFOFONT", "BUTTONFONT", "SMALL2"})
    SeedFile("InfoFontFuzz", std::string("resources/INFO/") + font + ".bin", {0});
  for (const char* mid : {"by_channel", "by_track", "seventeen_tracks", "mix", "sustain", "drums", "chord", "programs_a"}) {
    const std::string path = std::string("tests/fixtures/midi/") + mid + ".mid";
    SeedFile("MidiFileReaderFuzz", path, {0});
    SeedFile("MidiImportFuzz", path, {0});
    Seed("MidiImportFuzz", std::string(mid) + "-by-channel.mid", {1}, ReadFile(g_Root + "/" + path));
    Seed("MidiImportFuzz", std::string(mid) + "-general-midi.mid", {2}, ReadFile(g_Root + "/" + path));
  }
  for (const char* wav : {"tests/fixtures/wav/adpcm_mono.wav", "tests/fixtures/wav/adpcm_stereo.wav",
                          "resources/WAVE/METRONOME.wav"}) {
    SeedFile("WavFileFuzz", wav);
    SeedFile("LoopInfoFuzz", wav);
    SeedFile("SampleLoadFuzz", wav, {0});
  }
  // The formats libsndfile reads, with their loops and damaged headers.
  for (const char* sound : {"pcm24.wav", "float32.wav", "a-law.wav", "ima-adpcm.wav", "six.wav", "loop24.wav",
                            "aiff24.aiff", "loop.aiff", "stereo16.flac", "vorbis.ogg", "truncated.flac",
                            "forged.wav", "forged.flac"}) {
    const std::string path = std::string("tests/fixtures/sound/") + sound;
    SeedFile("WavFileFuzz", path);
    SeedFile("LoopInfoFuzz", path);
  }
  SeedFile("WavImageFuzz", "resources/WAVE/METRONOME.wav");
  SeedFile("WavImageFuzz", "tests/fixtures/wav/adpcm_mono.wav");
  for (const char* poly : {"bass", "bell", "brass", "lead"})
    SeedFile("SynthPatchFuzz", std::string("patches/") + poly + ".poly");
  for (const char* pad : {"warm", "glass"}) SeedFile("PadSynthBodyFuzz", std::string("patches/") + pad + ".pad");
  for (const char* target : {"SongFileFuzz", "SongPlayFuzz"}) {
    SeedFile(target, "songs/jingle.song");
    // The songs with a drum kit are far over the targets' input limit.
    for (const char* song : {"loud", "synth"})
      SeedFile(target, std::string("tests/fixtures/render/") + song + ".song");
  }
  // Live MIDI: the first byte sets the mode (0x80: per channel) and the
  // current channel; the fixtures' notes, pedals, programs and bends follow
  // as a keyboard would send them.
  for (const char* mid : {"by_channel", "sustain", "drums", "chord", "programs_a", "mix"}) {
    const Bytes wire = WireBytes(ReadFile(g_Root + "/tests/fixtures/midi/" + mid + ".mid"), 0);
    Seed("LiveMidiFuzz", mid, {0x00}, wire);
    Seed("LiveMidiFuzz", std::string(mid) + "-per-channel", {0x83}, wire);
  }
  Seed("LiveMidiFuzz", "sustain-with-clock", {0x00},
       WireBytes(ReadFile(g_Root + "/tests/fixtures/midi/sustain.mid"), 3));
  // The render command line: options, then the input file's bytes (see its target).
  const Bytes jingle = ReadFile(g_Root + "/songs/jingle.song");
  const std::string lines[] = {"--seconds\n0.5\n", "--mono\n--rate\n22050\n--seconds\n1\n", "--by-channel\n"};
  for (int i = 0; i < 3; ++i) {
    Bytes line(lines[i].begin(), lines[i].end());
    line.push_back(0);
    Seed("RenderCommandFuzz", "song-" + std::to_string(i), line, jingle);
  }
  // Delta times that add up to just below INT32_MAX before a note: the
  // times the reader hands on reach the top of their range.
  Bytes late = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) late.insert(late.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00});  // empty text
  late.insert(late.end(), {0x00, 0x9F, 127, 127, 0x00, 0xEF, 127, 127, 0x00, 0xFF, 0x2F, 0x00});
  late[21] = static_cast<uint8_t>(late.size() - 22);
  Seed("MidiFileReaderFuzz", "late-times.mid", {0}, late);
  Seed("MidiImportFuzz", "late-times.mid", {1}, late);
  Bytes midiLine = {'-', '-', 's', 'e', 'c', 'o', 'n', 'd', 's', '\n', '1', '\n', 0};
  Seed("RenderCommandFuzz", "midi", midiLine, ReadFile(g_Root + "/tests/fixtures/midi/by_track.mid"));
  Bytes gmLine = {'-', '-', 'g', 'm', '\n', 0};
  Seed("RenderCommandFuzz", "midi-general-midi", gmLine, ReadFile(g_Root + "/tests/fixtures/midi/mix.mid"));
}

void SavedBodies() {
  g_Settings.m_SampleRate.store(44100);
  g_Random15.Seed(CRandom15::DEFAULT_SEED);
  for (int type = 1; type <= 8; ++type) {
    std::unique_ptr<CEffect> effect(CreateEffect(type));
    if (!effect || !effect->SetSampleRate(44100)) {
      g_Ok = false;
      continue;
    }
    Seed("EffectBodyFuzz", "type" + std::to_string(type), {static_cast<uint8_t>(type - 1), 1},
         Saved([&](FILE* f) { return effect->Save(f); }));
  }
  const std::string wav = WriteTemporary(SmallWav(false));
  const std::string looped = WriteTemporary(SmallWav(true));
  Seed("WavFileFuzz", "ramp.wav", {}, SmallWav(false));
  Seed("LoopInfoFuzz", "looped.wav", {}, SmallWav(true));
  Seed("SampleLoadFuzz", "looped.wav", {1}, SmallWav(true));
  Seed("SampleLoadFuzz", "ramp.wav", {0}, SmallWav(false));

  CDrumKit kit;
  kit.SetSampleRate(44100);
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; pad += 3) g_Ok = kit.LoadPadSample(pad, wav.c_str()) && g_Ok;
  Seed("DrumKitBodyFuzz", "small.drumkit", {}, Saved([&](FILE* f) { return kit.Save(f); }));
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad)
    g_Ok = kit.LoadPadSample(pad, (pad % 2 ? looped : wav).c_str()) && g_Ok;
  Bytes full = Saved([&](FILE* f) { return kit.Save(f); });
  // The body ends in each pad's volume and pitch: every pad its own.
  for (int pad = 0; pad < CDrumKit::PAD_COUNT && full.size() >= 2 * CDrumKit::PAD_COUNT; ++pad) {
    full[full.size() - 2 * CDrumKit::PAD_COUNT + 2 * pad] = static_cast<uint8_t>(64 - pad);
    full[full.size() - 2 * CDrumKit::PAD_COUNT + 2 * pad + 1] = static_cast<uint8_t>(pad * 4 - 24);
  }
  Seed("DrumKitBodyFuzz", "full.drumkit", {}, full);

  CSampler sampler;
  sampler.SetSampleRate(44100);
  g_Ok = sampler.LoadSample(looped.c_str(), true) && g_Ok;
  Seed("SamplerBodyFuzz", "small.sampler", {}, Saved([&](FILE* f) { return sampler.Save(f); }));
  Seed("SampleRecordFuzz", "looped", {}, Saved([&](FILE* f) { return sampler.m_Sample.Save(f); }));
  CSample empty;
  Seed("SampleRecordFuzz", "empty", {}, Saved([&](FILE* f) { return empty.Save(f); }));

  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  if (g_Engine.Start(44100, true, 16)) {
    g_Engine.GetStrip(3)->SetVolume(40);
    g_Engine.GetStrip(3)->SetPan(-20);
    const Bytes mixer = Saved([](FILE* f) { return g_Engine.SaveMixer(f); });
    // The song reader has taken the tag before the mixer reads its chunk.
    Seed("MixerChunkFuzz", "mixer", {1}, Bytes(mixer.begin() + (mixer.empty() ? 0 : 1), mixer.end()));
    Seed("MixerChunkFuzz", "strip", {0}, Saved([](FILE* f) { return g_Engine.GetStrip(3)->SaveStrip(f); }));
    g_Engine.Stop();
  } else {
    g_Ok = false;
  }
  unlink(wav.c_str());
  unlink(looped.c_str());
}

void Texts() {
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  // Bytes 4 to 7 are 44100 (0xAC44), low byte first.
  Seed("PreferencesFuzz", "defaults", {}, {1, 0, 0, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0});
  // Ends right after the rate, 22050 (0x5622), so the body is shorter than the one above.
  Seed("PreferencesFuzz", "rate-only", {}, {0, 0, 0, 0, 0x22, 0x56, 0, 0});
  Seed("MemInfoFuzz", "meminfo", {},
       text("MemTotal:       16314456 kB\nMemFree:         1203316 kB\nMemAvailable:    9561232 kB\n"
            "Buffers:          412400 kB\nCached:          7890124 kB\n"));
  Seed("StatusLayoutFuzz", "missing-patch", {}, text("Missing Patch: GM.DRUMKIT"));
  Seed("StatusLayoutFuzz", "saved", {}, text("Song Saved"));
  Seed("StatusLayoutFuzz", "two-lines", {}, text("Load Error\nDrumkit: Load Error"));
  // Menu strings as the studio writes them: two-digit ids, separators,
  // marked options and a second column after a tab.
  Seed("MenuStringFuzz", "yes-no", {}, text("01Yes,02No"));
  Seed("MenuStringFuzz", "import", {}, text("02Import MIDI by Channel,01Import MIDI by Track,03General MIDI"));
  Seed("MenuStringFuzz", "options", {}, text("01Follow Song \t:*On,02Loop Mode \t:#Off,00,06Metronome \t:*On"));
  Seed("NarrowTextFuzz", "ascii", {}, text("demo.song"));
  // The literal is split before the "e" because a hex escape takes as many hex digits as follow,
  // and would swallow it.
  Seed("NarrowTextFuzz", "latin", {}, text("Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e \xe2\x82\xac.wav"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quavrion_fuzz_seeds ROOT (writes ROOT/tests/fuzz/seeds)\n");
    return 2;
  }
  g_Root = argv[1];
  ProjectFiles();
  SavedBodies();
  Texts();
  if (!g_Ok) std::fprintf(stderr, "quavrion_fuzz_seeds: some seeds could not be made\n");
  // Exit status 2 means wrong arguments, 1 that some step failed though other seeds may have been
  // written, 0 that no failure was recorded.
  return g_Ok ? 0 : 1;
}

#include "sequencer/SongFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "platform/AtomicFile.h"
#include "platform/BinaryFile.h"
#include "platform/FileKind.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongSlots.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int kChannels = 16;
constexpr int kSlots = 3;
constexpr int kNoteBytes = 10;
constexpr int kControllerBytes = 5;
constexpr int kMaxInstrumentType = 4;
constexpr int kMaxEffectType = 8;
constexpr int kMaxNameChars = 63;
constexpr int kMaxControllerValue = 64;
constexpr int kMaxPitch = 127;
constexpr int kLengthFieldBytes = 4;
// Note times beyond this many ticks (about 12 days) cannot come from an edit.
constexpr double kMaxTicks = 1.0e9;

// Writes one chunk: the tag, a placeholder length, the body, then the length
// (which counts itself) patched in and the position back at the end.
class ChunkWriter {
public:
  ChunkWriter(FILE* file, uint8_t tag) : m_File(file) {
    m_Ok = WriteU8(file, tag);
    m_LengthAt = ftell(file);
    m_Ok = m_Ok && m_LengthAt >= 0 && WriteU32(file, 0);
  }
  bool Finish() {
    if (!m_Ok) return false;
    long end = ftell(m_File);
    if (end < 0 || fseek(m_File, m_LengthAt, SEEK_SET) != 0) return false;
    bool ok = WriteU32(m_File, static_cast<uint32_t>(end - m_LengthAt));
    return fseek(m_File, end, SEEK_SET) == 0 && ok;
  }
  bool& Ok() { return m_Ok; }

private:
  FILE* m_File;
  long m_LengthAt = -1;
  bool m_Ok = false;
};

}  // namespace

CSongFile::CSongFile(CTrackSet& song, CTrackSet* clipboard, CTransport& transport, CAudioEngine& engine,
                     CSongSlots& slots, CSequencer* sequencer)
    : m_Song(song), m_Clipboard(clipboard), m_Transport(transport), m_Engine(engine), m_Slots(slots),
      m_Sequencer(sequencer) {}

// ---------------------------------------------------------------- saving

namespace {

bool WriteTransport(FILE* file, CTransport& transport) {
  ChunkWriter chunk(file, SONG_TAG_TRANSPORT);
  chunk.Ok() = chunk.Ok() && WriteI32(file, transport.m_Tempo) && WriteI32(file, transport.m_BeatsPerBar) &&
               WriteI32(file, transport.m_StepsPerBeat);
  return chunk.Finish();
}

bool WriteNotes(FILE* file, CTrackSet& song) {
  ChunkWriter chunk(file, SONG_TAG_NOTES);
  for (int t = 0; t < kChannels && chunk.Ok(); ++t) {
    int count = song.NoteCount(t);
    chunk.Ok() = WriteU8(file, static_cast<uint8_t>(t)) && WriteI32(file, count);
    for (int i = 0; i < count && chunk.Ok(); ++i) {
      const NoteRecord* note = song.Note(t, i);
      chunk.Ok() = WriteU8(file, note->m_Pitch) && WriteU8(file, note->m_Velocity) &&
                   WriteF32(file, note->m_StartSteps) && WriteF32(file, note->m_LengthSteps);
    }
  }
  return chunk.Finish();
}

bool WriteControllers(FILE* file, CTrackSet& song) {
  ChunkWriter chunk(file, SONG_TAG_CONTROLLERS);
  for (int t = 0; t < kChannels && chunk.Ok(); ++t) {
    int count = song.ControllerCount(t);
    chunk.Ok() = WriteU8(file, static_cast<uint8_t>(t)) && WriteI32(file, count);
    for (int i = 0; i < count && chunk.Ok(); ++i) {
      const ControllerRecord* point = song.Controller(t, i);
      chunk.Ok() = WriteU16(file, point->m_Position) && WriteU8(file, point->m_Param) &&
                   WriteU8(file, point->m_Target) && WriteU8(file, point->m_Value);
    }
  }
  return chunk.Finish();
}

bool WriteInstruments(FILE* file, CSongSlots& slots) {
  ChunkWriter chunk(file, SONG_TAG_INSTRUMENTS);
  for (int c = 0; c < kChannels && chunk.Ok(); ++c) {
    CInstrument* instrument = slots.GetInstrumentObject(c);
    int type = instrument ? slots.GetInstrumentType(c) : 0;
    chunk.Ok() = WriteU8(file, static_cast<uint8_t>(type)) && (type == 0 || instrument->Save(file));
  }
  return chunk.Finish();
}

bool WriteEffects(FILE* file, CSongSlots& slots) {
  ChunkWriter chunk(file, SONG_TAG_EFFECTS);
  for (int c = 0; c < kChannels && chunk.Ok(); ++c) {
    for (int s = 0; s < kSlots && chunk.Ok(); ++s) {
      CEffect* effect = slots.GetEffectObject(c, s);
      int type = effect ? slots.GetEffectType(c, s) : 0;
      chunk.Ok() = WriteU8(file, static_cast<uint8_t>(type)) && (type == 0 || effect->Save(file));
    }
  }
  return chunk.Finish();
}

bool WriteNames(FILE* file, CTrackSet& song) {
  ChunkWriter chunk(file, SONG_TAG_NAMES);
  for (int t = 0; t < kChannels && chunk.Ok(); ++t) {
    const char* name = song.TrackName(t);
    size_t length = name ? std::strlen(name) : 0;
    if (length > kMaxNameChars) length = kMaxNameChars;  // what a load can take back
    if (!name) {
      chunk.Ok() = WriteU8(file, 0);
    } else {
      chunk.Ok() = WriteU8(file, static_cast<uint8_t>(length + 1)) && WriteBytes(file, name, length) &&
                   WriteU8(file, 0);
    }
  }
  return chunk.Finish();
}

}  // namespace

bool CSongFile::WriteChunks(FILE* file, int saveOptions) {
  if (!WriteTransport(file, m_Transport) || !WriteNotes(file, m_Song)) return false;
  if ((saveOptions & 8) && !WriteControllers(file, m_Song)) return false;
  if ((saveOptions & 1) && !m_Engine.SaveMixer(file)) return false;
  if ((saveOptions & 2) && !WriteInstruments(file, m_Slots)) return false;
  if ((saveOptions & 4) && !WriteEffects(file, m_Slots)) return false;
  return WriteNames(file, m_Song) && WriteU8(file, SONG_TAG_END);
}

bool CSongFile::SaveSong(const char* path, int saveOptions, const char* modeOf) {
  if (!path) return false;
  CAtomicFile output;
  FILE* file = output.Open(path, modeOf);
  if (!file) return false;
  if (!WriteChunks(file, saveOptions)) {
    output.Abort();
    return false;
  }
  return output.Commit();
}

// ---------------------------------------------------------------- loading

namespace {

// Reads the chunks of a song held in memory. Every count read from the file
// is checked against the bytes its chunk has left, so a damaged or hostile
// file fails quickly instead of looping over phantom records.
class SongReader {
public:
  SongReader(FILE* file, uint64_t fileBytes, CTrackSet& song, CTrackSet* clipboard, CTransport& transport,
             CAudioEngine& engine, CSongSlots& slots, std::string& failure)
      : m_File(file), m_FileBytes(fileBytes), m_Song(song), m_Clipboard(clipboard), m_Transport(transport),
        m_Engine(engine), m_Slots(slots), m_Failure(failure) {}

  // Reads the length field of the chunk that starts here; false when the
  // length cannot count itself or points past the end of the file.
  bool BeginChunk() {
    long at = ftell(m_File);
    uint32_t length = 0;
    if (at < 0 || !ReadU32(m_File, &length) || length < kLengthFieldBytes) return false;
    m_ChunkEnd = static_cast<uint64_t>(at) + length;
    return m_ChunkEnd <= m_FileBytes;
  }
  bool SkipChunk() { return fseek(m_File, static_cast<long>(m_ChunkEnd), SEEK_SET) == 0; }

  bool ReadTransport();
  bool ReadNotes();
  bool ReadControllers();
  bool ReadMixer() { return m_Engine.LoadMixer(m_File); }
  bool ReadInstruments();
  bool ReadEffects();
  bool ReadNames();

private:
  uint64_t ChunkBytesLeft() const {
    long at = ftell(m_File);
    return (at < 0 || static_cast<uint64_t>(at) > m_ChunkEnd) ? 0 : m_ChunkEnd - static_cast<uint64_t>(at);
  }
  // Reads a record count and checks that the chunk can hold that many records.
  bool ReadCount(int recordBytes, int32_t* count) {
    uint8_t index = 0;
    if (!ReadU8(m_File, &index) || !ReadI32(m_File, count) || *count < 0) return false;
    return static_cast<uint64_t>(*count) * recordBytes <= ChunkBytesLeft();
  }
  // The records of all 16 tracks of the chunk that starts here, counted
  // without reading them (the position is restored); false for a count the
  // chunk cannot hold.
  bool CountRecords(int recordBytes, uint64_t* total);
  // Refuses, with the reason, a chunk that would take the song past `limit`.
  bool WithinLimit(int recordBytes, uint64_t held, int limit, const char* what);
  bool ReadNote(int track);
  bool ReadController(int track);
  bool LoadInstrument(int channel, int type);

  FILE* m_File;
  uint64_t m_FileBytes;
  uint64_t m_ChunkEnd = 0;
  CTrackSet& m_Song;
  CTrackSet* m_Clipboard;
  CTransport& m_Transport;
  CAudioEngine& m_Engine;
  CSongSlots& m_Slots;
  std::string& m_Failure;
};

bool SongReader::CountRecords(int recordBytes, uint64_t* total) {
  const long start = ftell(m_File);
  bool ok = start >= 0;
  *total = 0;
  for (int t = 0; t < kChannels && ok; ++t) {
    int32_t count = 0;
    ok = ReadCount(recordBytes, &count) &&
         fseek(m_File, static_cast<long>(count) * recordBytes, SEEK_CUR) == 0;
    *total += static_cast<uint64_t>(count);
  }
  return fseek(m_File, start, SEEK_SET) == 0 && ok;
}

bool SongReader::WithinLimit(int recordBytes, uint64_t held, int limit, const char* what) {
  uint64_t total = 0;
  if (!CountRecords(recordBytes, &total)) return false;
  if (held + total <= static_cast<uint64_t>(limit)) return true;
  m_Failure = "more than " + std::to_string(limit) + " " + what + " (the most a song holds)";
  return false;
}

bool SongReader::ReadTransport() {
  int32_t tempo = 0, beats = 0, steps = 0;
  if (!BeginChunk() || !ReadI32(m_File, &tempo) || !ReadI32(m_File, &beats) || !ReadI32(m_File, &steps))
    return false;
  if (tempo < CTransport::kMinTempo || tempo > CTransport::kMaxTempo) return false;
  if (beats <= 0 || beats > CTransport::kMaxBeatsPerBar || steps <= 0 || steps > CTransport::kMaxStepsPerBeat)
    return false;
  m_Transport.SetBeatsPerBar(beats);
  m_Transport.SetStepsPerBeat(steps);
  m_Transport.SetTempo(tempo);
  // Both track sets follow the new ticks per step, so pasted material keeps its place.
  m_Song.SetResolution(m_Transport.m_TicksPerStep);
  if (m_Clipboard) m_Clipboard->SetResolution(m_Transport.m_TicksPerStep);
  return true;
}

bool SongReader::ReadNote(int track) {
  uint8_t pitch = 0, velocity = 0;
  float start = 0, length = 0;
  if (!ReadU8(m_File, &pitch) || !ReadU8(m_File, &velocity) || !ReadF32(m_File, &start) ||
      !ReadF32(m_File, &length))
    return false;
  if (pitch > kMaxPitch || !std::isfinite(start) || !std::isfinite(length) || start < 0 || length < 0) return false;
  // The ticks are single-precision products, truncated, as they were when saved.
  float resolution = static_cast<float>(m_Song.m_Resolution);
  float startTicks = start * resolution;
  float endTicks = (start + length) * resolution;
  if (endTicks > kMaxTicks) return false;
  NoteRecord* note =
      m_Song.AddNote(track, pitch, static_cast<int>(startTicks), static_cast<int>(endTicks), velocity);
  if (!note) return false;
  // The stored steps stay the note's truth: recomputing them from truncated
  // ticks would move and shorten notes a little at every save and load.
  note->m_StartSteps = start;
  if (length >= 1.0f && length <= CTrackSet::kMaxLength) note->m_LengthSteps = std::floor(length);
  return true;
}

bool SongReader::ReadNotes() {
  m_Song.SetResolution(m_Transport.m_TicksPerStep);
  // Refused before anything is cleared: the song in memory stays as it was.
  if (!BeginChunk() || !WithinLimit(kNoteBytes, 0, CTrackSet::kMaxSongNotes, "notes")) return false;
  m_Song.ClearAll();
  for (int t = 0; t < kChannels; ++t) {
    int32_t count = 0;
    if (!ReadCount(kNoteBytes, &count)) return false;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) ok = ReadNote(t);
    // The notes read before a failure stay, in order like every track.
    m_Song.SortNotes(t);
    if (!ok) return false;
  }
  return true;
}

bool SongReader::ReadController(int track) {
  uint16_t position = 0;
  uint8_t param = 0, target = 0, value = 0;
  if (!ReadU16(m_File, &position) || !ReadU8(m_File, &param) || !ReadU8(m_File, &target) || !ReadU8(m_File, &value))
    return false;
  if (value > kMaxControllerValue) value = kMaxControllerValue;
  int tick = static_cast<int>(position) * m_Song.m_Resolution;
  return m_Song.AppendController(track, param, target, tick, value) != nullptr;
}

bool SongReader::ReadControllers() {
  const uint64_t held = static_cast<uint64_t>(m_Song.TotalControllers());
  if (!BeginChunk() || !WithinLimit(kControllerBytes, held, CTrackSet::kMaxSongControllers, "controller points"))
    return false;
  for (int t = 0; t < kChannels; ++t) {
    int32_t count = 0;
    if (!ReadCount(kControllerBytes, &count)) return false;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) ok = ReadController(t);
    // Ordered once per track, also when a point failed: the points read stay.
    m_Song.OrderControllers(t);
    if (!ok) return false;
  }
  return true;
}

bool SongReader::LoadInstrument(int channel, int type) {
  m_Slots.RemoveInstrument(channel);
  if (!m_Slots.SetInstrumentType(channel, type) || type == 0) return true;
  CInstrument* instrument = m_Slots.GetInstrumentObject(channel);
  if (!instrument) return true;
  CLockGuard lock(g_AudioLock);  // the song is in memory: the lock covers no disk access
  return instrument->Load(m_File);
}

bool SongReader::ReadInstruments() {
  if (!BeginChunk()) return false;
  for (int c = 0; c < kChannels; ++c) {
    uint8_t type = 0;
    // A type we cannot create has a body we cannot skip.
    if (!ReadU8(m_File, &type) || type > kMaxInstrumentType) return false;
    if (!LoadInstrument(c, type)) return false;
  }
  return true;
}

bool SongReader::ReadEffects() {
  if (!BeginChunk()) return false;
  bool ok = true;
  for (int c = 0; c < kChannels; ++c) {
    for (int s = 0; s < kSlots; ++s) {
      uint8_t type = 0;
      if (!ReadU8(m_File, &type) || type > kMaxEffectType) return false;
      if (!m_Slots.SetEffect(c, s, type)) continue;
      CEffect* effect = m_Slots.GetEffectObject(c, s);
      if (effect && !effect->Load(m_File)) {
        ok = false;  // the rest of this channel's slots are not read; the next channels are
        break;
      }
    }
  }
  return ok;
}

bool SongReader::ReadNames() {
  if (!BeginChunk()) return false;
  for (int t = 0; t < kChannels; ++t) {
    uint8_t length = 0;
    if (!ReadU8(m_File, &length)) return false;
    if (length == 0) {
      m_Song.SetTrackName(t, nullptr);
      continue;
    }
    char bytes[256];
    if (!ReadBytes(m_File, bytes, length)) return false;
    bytes[length < kMaxNameChars ? length : kMaxNameChars] = '\0';  // always terminated, at most 63 characters
    m_Song.SetTrackName(t, bytes);
  }
  return true;
}

// Reads a whole file into memory, refusing files larger than the limit.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* data) {
  FILE* file = OpenRegularFile(path);
  if (!file) return false;
  bool ok = fseek(file, 0, SEEK_END) == 0;
  long size = ok ? ftell(file) : -1;
  if (ok && size > CSongFile::kMaxFileBytes) {
    errno = EFBIG;
    ok = false;
  }
  ok = ok && size >= 0 && fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    data->resize(static_cast<size_t>(size));
    ok = size == 0 || fread(data->data(), 1, data->size(), file) == data->size();
    if (!ok && !errno) errno = EIO;
  }
  const int error = errno;
  fclose(file);
  errno = error;
  return ok;
}

}  // namespace

bool CSongFile::LoadFromStream(FILE* file, uint64_t fileBytes) {
  SongReader reader(file, fileBytes, m_Song, m_Clipboard, m_Transport, m_Engine, m_Slots, m_Failure);
  for (;;) {
    uint8_t tag = 0;
    if (!ReadU8(file, &tag)) return false;  // the file ended before its end tag
    bool ok = true;
    switch (tag) {
      case SONG_TAG_END: return true;
      case SONG_TAG_TRANSPORT: ok = reader.ReadTransport(); break;
      case SONG_TAG_NOTES: ok = reader.ReadNotes(); break;
      case SONG_TAG_CONTROLLERS: ok = reader.ReadControllers(); break;
      case SONG_TAG_MIXER: ok = reader.ReadMixer(); break;
      case SONG_TAG_INSTRUMENTS: ok = reader.ReadInstruments(); break;
      case SONG_TAG_EFFECTS: ok = reader.ReadEffects(); break;
      case SONG_TAG_NAMES: ok = reader.ReadNames(); break;
      default: ok = reader.BeginChunk() && reader.SkipChunk(); break;
    }
    if (!ok) return false;
  }
}

bool CSongFile::LoadSongFromPath(const char* path) {
  m_Failure.clear();
  m_OpenError = 0;
  m_Engine.SetSolo(0);
  std::vector<uint8_t> data;
  errno = 0;
  if (!path || !ReadWholeFile(path, &data)) {
    m_OpenError = path && errno ? errno : ENOENT;
    return false;
  }
  // Bodies are read from memory, so instrument loads under the audio lock never wait on the disk.
  FILE* file = data.empty() ? nullptr : fmemopen(data.data(), data.size(), "rb");
  if (!file) return false;
  bool loaded = LoadFromStream(file, data.size());
  fclose(file);
  if (!loaded) return false;
  snprintf(g_SongPath, sizeof g_SongPath, "%s", path);
  if (m_Sequencer) m_Sequencer->RebuildPlayList(m_Song);
  return true;
}

bool CSongFile::LoadSong(const char* name) {
  if (!name) return false;
  std::string path = CurrentFileLocations().songs + "/" + name;
  return LoadSongFromPath(path.c_str());
}

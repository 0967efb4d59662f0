/*
 * Parses a Standard MIDI File from an open stream and reports its events to callbacks as it meets
 * them, building no song of its own. ReadMidiFile fills in missing handlers, runs one CMidiParser
 * and then frees the buffer. The parser reads the header and the tracks it announces, and
 * ReadEvent sends each event down the channel, meta or system-exclusive path by its first byte.
 * Variable-length data passes through one shared buffer, so a pointer given to a handler is good
 * only during that call. The first error or non-zero handler result ends the parse.
 */
#include "sequencer/MidiFileReader.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/BinaryFile.h"

namespace {

constexpr int BUFFER_GRAIN = 1024;   // buffer capacities are multiples of this
// Four bytes of 7 bits make 28 bits, so the largest number is 268435455.
constexpr int MAX_VLQ_BYTES = 4;
constexpr uint8_t STATUS_BIT = 0x80;
constexpr uint8_t SYSEX = 0xF0;
constexpr uint8_t SYSEX_END = 0xF7;  // also the escape / continuation status
constexpr uint8_t META = 0xFF;

constexpr int META_SEQUENCE_NUMBER = 0;
constexpr int META_LAST_TEXT = 15;
constexpr int META_END_OF_TRACK = 47;
constexpr int META_TEMPO = 81;
constexpr int META_SMPTE_OFFSET = 84;
constexpr int META_TIME_SIGNATURE = 88;
constexpr int META_KEY_SIGNATURE = 89;
constexpr int META_SEQUENCER_SPECIFIC = 127;
// The time signature's denominator is 2 to this power at most, so it stays an int.
constexpr int MAX_DENOMINATOR_POWER = 30;

// Handlers that stand in for the ones the caller leaves out.
int NoHeader(void*, int, int, int) { return 0; }
int NoTrack(void*, int) { return 0; }
int NoNote(void*, int32_t, int, int, int) { return 0; }
int NoControl(void*, int32_t, int, int, int) { return 0; }
int NoChannelValue(void*, int32_t, int, int) { return 0; }
int NoBytes(void*, int32_t, int, const uint8_t*) { return 0; }
int NoTime(void*, int32_t) { return 0; }
int NoValue(void*, int32_t, int) { return 0; }
int NoText(void*, int32_t, int, int, const char*) { return 0; }
int NoSmpte(void*, int32_t, int, int, int, int, int) { return 0; }
int NoTimeSignature(void*, int32_t, int, int, int, int) { return 0; }
int NoKeySignature(void*, int32_t, int, int) { return 0; }
int NoMeta(void*, int32_t, int, int, const uint8_t*) { return 0; }

template <typename F>
void Supply(F& handler, F standIn) {
  if (!handler) handler = standIn;
}

void SupplyMissingHandlers(MidiFileReader& r) {
  Supply(r.m_OnHeader, NoHeader);
  Supply(r.m_OnTrackStart, NoTrack);
  Supply(r.m_OnTrackEnd, NoTrack);
  Supply(r.m_OnNoteOff, NoNote);
  Supply(r.m_OnNoteOn, NoNote);
  Supply(r.m_OnKeyPressure, NoNote);
  Supply(r.m_OnControlChange, NoControl);
  Supply(r.m_OnProgramChange, NoChannelValue);
  Supply(r.m_OnChannelPressure, NoChannelValue);
  Supply(r.m_OnPitchBend, NoChannelValue);
  Supply(r.m_OnSysEx, NoBytes);
  Supply(r.m_OnSequenceNumber, NoValue);
  Supply(r.m_OnText, NoText);
  Supply(r.m_OnEndOfTrack, NoTime);
  Supply(r.m_OnTempo, NoValue);
  Supply(r.m_OnSmpteOffset, NoSmpte);
  Supply(r.m_OnTimeSignature, NoTimeSignature);
  Supply(r.m_OnKeySignature, NoKeySignature);
  Supply(r.m_OnSequencerSpecific, NoBytes);
  Supply(r.m_OnOtherMeta, NoMeta);
  Supply(r.m_OnEscapedBytes, NoBytes);
}

// Handler results: any non-zero value aborts the parse.
int Handled(int handlerResult) { return handlerResult ? MIDI_ABORTED : MIDI_OK; }

// Leaves the enclosing method with the first result that is not MIDI_OK. The do-while makes it one
// statement, so it can be a loop's body without braces.
#define MIDI_TRY(expr)            \
  do {                            \
    const int rc_ = (expr);       \
    if (rc_ != MIDI_OK) return rc_; \
  } while (0)

// One parse. Every byte inside a chunk is counted against the chunk's length,
// and every length read from the file is checked against what is left of the
// chunk and of the file before anything is allocated for it.
class CMidiParser {
public:
  explicit CMidiParser(MidiFileReader& reader)
      : r(reader), m_FileLeft(BytesLeft(reader.m_File)) {}

  int Run() {
    int tracks = 0;
    MIDI_TRY(ReadHeader(&tracks));
    for (int i = 0; i < tracks; ++i) MIDI_TRY(ReadTrack(i));
    return MIDI_OK;
  }

private:
  int ReadFileByte(uint8_t* value) {
    const int c = getc(r.m_File);
    if (c == EOF) return MIDI_READ_ERROR;
    // The guard keeps the unsigned count from wrapping below 0, which would let any length pass
    // the file check in ReadEventLength.
    if (m_FileLeft > 0) --m_FileLeft;
    *value = static_cast<uint8_t>(c);
    return MIDI_OK;
  }

  int ReadChunkByte(uint8_t* value) {
    if (m_ChunkLeft == 0) return MIDI_CHUNK_ENDED;
    MIDI_TRY(ReadFileByte(value));
    --m_ChunkLeft;
    return MIDI_OK;
  }

  // Data bytes have the top bit clear; a set bit means a status byte stands where a value was due.
  int ReadDataByte(uint8_t* value) {
    MIDI_TRY(ReadChunkByte(value));
    return (*value & STATUS_BIT) ? MIDI_BAD_STATUS : MIDI_OK;
  }

  int ExpectId(const char* id) {
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      MIDI_TRY(ReadFileByte(&b));
      if (b != static_cast<uint8_t>(id[i])) return MIDI_BAD_CHUNK_ID;
    }
    return MIDI_OK;
  }

  // Most significant byte first: 00 00 01 2C gives 300. It leaves m_ChunkLeft alone, because a
  // chunk's length does not count its own id and length fields.
  int ReadU32(uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      MIDI_TRY(ReadFileByte(&b));
      v = (v << 8) | b;
    }
    *value = v;
    return MIDI_OK;
  }

  int ReadChunkU16(int* value) {
    // Checked up front, so a number cut in half by the chunk's end is refused before its first
    // byte is consumed.
    if (m_ChunkLeft < 2) return MIDI_CHUNK_ENDED;
    uint8_t hi, lo;
    MIDI_TRY(ReadChunkByte(&hi));
    MIDI_TRY(ReadChunkByte(&lo));
    *value = (hi << 8) | lo;
    return MIDI_OK;
  }

  // Variable-length quantity: 7 bits a byte, most significant first.
  int ReadVlq(uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < MAX_VLQ_BYTES; ++i) {
      uint8_t b;
      MIDI_TRY(ReadChunkByte(&b));
      // For the bytes 81 48, v is 1 after the first and 1 x 128 + 72 = 200 after the second, whose
      // clear top bit ends the number.
      v = (v << 7) | (b & 0x7F);
      if (!(b & STATUS_BIT)) {
        *value = v;
        return MIDI_OK;
      }
    }
    // The fourth byte still announced another one.
    return MIDI_NUMBER_TOO_LARGE;
  }

  // A length of an event's bytes that must lie inside the chunk and the file.
  int ReadEventLength(uint32_t* length) {
    MIDI_TRY(ReadVlq(length));
    if (*length > m_ChunkLeft) return MIDI_CHUNK_ENDED;
    // The chunk's own length comes from the file too and may claim more than the file holds, so
    // the check against the chunk is not enough.
    if (*length > m_FileLeft) return MIDI_READ_ERROR;
    return MIDI_OK;
  }

  // Room for `more` bytes behind the current ones plus a terminating zero;
  // capacity at least doubles so that appending stays linear.
  int Reserve(uint32_t more) {
    // Summed in 64 bits, so a large length cannot overflow before it is compared.
    const int64_t needed = static_cast<int64_t>(r.m_BufferLength) + more + 1;
    if (needed > INT_MAX - BUFFER_GRAIN) return MIDI_OUT_OF_MEMORY;
    if (needed <= r.m_BufferCapacity) return MIDI_OK;
    int64_t capacity = static_cast<int64_t>(r.m_BufferCapacity) * 2;
    if (capacity < needed) capacity = needed;
    // An empty buffer that needs 1500 bytes gets 2048.
    capacity = (capacity + BUFFER_GRAIN - 1) / BUFFER_GRAIN * BUFFER_GRAIN;
    // Doubling can pass INT_MAX although the need itself does not; the exact size is then
    // requested, without rounding.
    if (capacity > INT_MAX) capacity = needed;
    void* grown = realloc(r.m_Buffer, static_cast<size_t>(capacity));
    // A failed realloc leaves the old block valid and still in m_Buffer, so ReadMidiFile can free
    // it.
    if (!grown) return MIDI_OUT_OF_MEMORY;
    r.m_Buffer = static_cast<uint8_t*>(grown);
    r.m_BufferCapacity = static_cast<int>(capacity);
    return MIDI_OK;
  }

  // Appends `length` bytes of the chunk to the buffer and terminates them.
  int AppendBytes(uint32_t length) {
    // Even a length of 0 reserves one byte, so the terminator has its place and the handler gets a
    // non-null pointer.
    MIDI_TRY(Reserve(length));
    for (uint32_t i = 0; i < length; ++i) MIDI_TRY(ReadChunkByte(&r.m_Buffer[r.m_BufferLength++]));
    r.m_Buffer[r.m_BufferLength] = 0;
    return MIDI_OK;
  }

  int ReadHeader(int* tracks) {
    MIDI_TRY(ExpectId("MThd"));
    uint32_t length;
    MIDI_TRY(ReadU32(&length));
    m_ChunkLeft = length;
    int format, division;
    MIDI_TRY(ReadChunkU16(&format));
    MIDI_TRY(ReadChunkU16(tracks));
    MIDI_TRY(ReadChunkU16(&division));
    // The division is signed: a negative one is a time-code division.
    MIDI_TRY(Handled(r.m_OnHeader(r.m_User, format, *tracks, static_cast<int16_t>(division))));
    // A header may be longer than the six bytes used. The rest is passed over so that the next
    // read meets the first track's id.
    while (m_ChunkLeft > 0) {
      uint8_t skipped;
      MIDI_TRY(ReadChunkByte(&skipped));
    }
    return MIDI_OK;
  }

  int ReadTrack(int index) {
    MIDI_TRY(ExpectId("MTrk"));
    uint32_t length;
    MIDI_TRY(ReadU32(&length));
    m_ChunkLeft = length;
    MIDI_TRY(Handled(r.m_OnTrackStart(r.m_User, index)));
    int64_t time = 0;
    // The chunk's length ends the track; the end-of-track event is merely reported.
    while (m_ChunkLeft > 0) {
      uint32_t delta;
      MIDI_TRY(ReadVlq(&delta));
      time += delta;
      // Tested after every delta, so the 64-bit sum never gets far past the limit and the cast
      // below keeps its value.
      if (time > INT32_MAX) return MIDI_NUMBER_TOO_LARGE;
      MIDI_TRY(ReadEvent(static_cast<int32_t>(time)));
    }
    return Handled(r.m_OnTrackEnd(r.m_User, index));
  }

  int ReadEvent(int32_t time) {
    uint8_t b;
    MIDI_TRY(ReadChunkByte(&b));
    // An unfinished system-exclusive message allows nothing but its next packet, which also keeps
    // other events from overwriting the bytes gathered so far.
    if (m_ExpectContinuation && b != SYSEX_END) return MIDI_CONTINUATION_EXPECTED;
    // Without the status bit this is already the first data byte of a message that reuses the last
    // channel status: after 90 3C 64, a delta followed by 3E 64 is another note-on for channel 0.
    if (!(b & STATUS_BIT)) {
      if (!m_RunningStatus) return MIDI_NO_RUNNING_STATUS;
      return ChannelMessage(time, m_RunningStatus, b);
    }
    if (b < SYSEX) {
      m_RunningStatus = b;
      uint8_t first;
      MIDI_TRY(ReadDataByte(&first));
      return ChannelMessage(time, b, first);
    }
    if (b == META) return MetaEvent(time);
    if (b == SYSEX) return SysExStart(time);
    // F7 brings the next packet while a message is unfinished; otherwise it introduces bytes to be
    // passed on as they are.
    if (b == SYSEX_END) return m_ExpectContinuation ? SysExPacket(time) : Escaped(time);
    return MIDI_BAD_STATUS;
  }

  int ChannelMessage(int32_t time, uint8_t status, uint8_t first) {
    const int channel = status & 0x0F;
    const int kind = status & 0xF0;
    // Program change and channel pressure have a single data byte; reading a second would swallow
    // the start of the next event's delta time.
    if (kind == 0xC0) return Handled(r.m_OnProgramChange(r.m_User, time, channel, first));
    if (kind == 0xD0) return Handled(r.m_OnChannelPressure(r.m_User, time, channel, first));
    uint8_t second;
    MIDI_TRY(ReadDataByte(&second));
    switch (kind) {
      case 0x80: return Handled(r.m_OnNoteOff(r.m_User, time, channel, first, second));
      // A note-on with velocity 0, which MIDI treats as a release, is passed on as it stands, so
      // the handler has to tell the two apart.
      case 0x90: return Handled(r.m_OnNoteOn(r.m_User, time, channel, first, second));
      case 0xA0: return Handled(r.m_OnKeyPressure(r.m_User, time, channel, first, second));
      case 0xB0: return Handled(r.m_OnControlChange(r.m_User, time, channel, first, second));
      default:
        // The low seven bits come first. The centre, 00 40, gives 0 + 64 x 128 - 8192 = 0, and the
        // range is -8192..8191.
        return Handled(r.m_OnPitchBend(r.m_User, time, channel, (first + second * 128) - 8192));
    }
  }

  int MetaEvent(int32_t time) {
    uint8_t type;
    MIDI_TRY(ReadChunkByte(&type));
    uint32_t length;
    MIDI_TRY(ReadEventLength(&length));
    // Starting the buffer over loses no half-gathered message, because ReadEvent refuses meta
    // events while one is open.
    r.m_BufferLength = 0;
    MIDI_TRY(AppendBytes(length));
    return DispatchMeta(time, type, static_cast<int>(length), r.m_Buffer);
  }

  // Events shorter than their fixed payload carry nothing usable: skipped.
  int DispatchMeta(int32_t time, int type, int length, const uint8_t* p) {
    void* u = r.m_User;
    if (type == META_SEQUENCE_NUMBER)
      return length < 2 ? MIDI_OK : Handled(r.m_OnSequenceNumber(u, time, (p[0] << 8) | p[1]));
    if (type <= META_LAST_TEXT)
      return Handled(r.m_OnText(u, time, type, length, reinterpret_cast<const char*>(p)));
    switch (type) {
      case META_END_OF_TRACK:
        return Handled(r.m_OnEndOfTrack(u, time));
      case META_TEMPO:
        // Microseconds per quarter note, most significant byte first: 07 A1 20 gives 500000, which
        // is 120 beats a minute.
        return length < 3 ? MIDI_OK
                          : Handled(r.m_OnTempo(u, time, (p[0] << 16) | (p[1] << 8) | p[2]));
      case META_SMPTE_OFFSET:
        return length < 5 ? MIDI_OK
                          : Handled(r.m_OnSmpteOffset(u, time, p[0], p[1], p[2], p[3], p[4]));
      case META_TIME_SIGNATURE: {
        if (length < 4) return MIDI_OK;
        // The file stores the denominator as a power of two: the bytes 6 and 3 mean 6/8.
        const int power = p[1] > MAX_DENOMINATOR_POWER ? MAX_DENOMINATOR_POWER : p[1];
        return Handled(r.m_OnTimeSignature(u, time, p[0], 1 << power, p[2], p[3]));
      }
      // The first byte is signed, negative for flats: FD is -3, three flats.
      case META_KEY_SIGNATURE:
        return length < 2 ? MIDI_OK
                          : Handled(r.m_OnKeySignature(u, time, static_cast<int8_t>(p[0]), p[1]));
      case META_SEQUENCER_SPECIFIC:
        return Handled(r.m_OnSequencerSpecific(u, time, length, p));
      default:
        return Handled(r.m_OnOtherMeta(u, time, type, length, p));
    }
  }

  int SysExStart(int32_t time) {
    uint32_t length;
    MIDI_TRY(ReadEventLength(&length));
    // Room has to exist before F0 is stored, since the buffer may still be null. The extra byte is
    // for F0, which the event's length does not count.
    MIDI_TRY(Reserve(length + 1));
    r.m_Buffer[0] = SYSEX;
    r.m_BufferLength = 1;
    MIDI_TRY(AppendBytes(length));
    return SysExCheckEnd(time);
  }

  int SysExPacket(int32_t time) {
    uint32_t length;
    MIDI_TRY(ReadEventLength(&length));
    MIDI_TRY(AppendBytes(length));
    return SysExCheckEnd(time);
  }

  // A complete message (or any message when packets are not in use) goes to
  // the handler; otherwise the next event must be a continuation packet.
  int SysExCheckEnd(int32_t time) {
    // The index cannot fall below 0, because SysExStart has put at least F0 in the buffer.
    const bool complete = r.m_Buffer[r.m_BufferLength - 1] == SYSEX_END;
    if (!complete && r.m_ContinuationMode) {
      // The buffer is kept as it is, and SysExPacket appends to it.
      m_ExpectContinuation = true;
      return MIDI_OK;
    }
    m_ExpectContinuation = false;
    return Handled(r.m_OnSysEx(r.m_User, time, r.m_BufferLength, r.m_Buffer));
  }

  int Escaped(int32_t time) {
    uint32_t length;
    MIDI_TRY(ReadEventLength(&length));
    r.m_BufferLength = 0;
    MIDI_TRY(AppendBytes(length));
    // The leading F7 is not among these bytes, unlike the F0 that SysExStart puts back.
    return Handled(r.m_OnEscapedBytes(r.m_User, time, r.m_BufferLength, r.m_Buffer));
  }

  MidiFileReader& r;
  uint64_t m_FileLeft;
  uint32_t m_ChunkLeft = 0;
  uint8_t m_RunningStatus = 0;  // survives meta and system-exclusive events
  bool m_ExpectContinuation = false;
};

}  // namespace

int ReadMidiFile(MidiFileReader* reader) {
  if (!reader || !reader->m_File) return MIDI_READ_ERROR;
  SupplyMissingHandlers(*reader);
  reader->m_BufferLength = 0;
  const int result = CMidiParser(*reader).Run();
  // Reached on success, error and abort alike, since the parser reports them all by its result.
  // Clearing the fields lets a later parse with this reader start from an empty buffer instead of
  // freed memory. The stream is not closed here.
  free(reader->m_Buffer);
  reader->m_Buffer = nullptr;
  reader->m_BufferCapacity = 0;
  reader->m_BufferLength = 0;
  return result;
}

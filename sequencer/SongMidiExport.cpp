#include "sequencer/SongMidiExport.h"

#include <algorithm>
#include <cstdint>

#include "sequencer/ControllerRecord.h"
#include "sequencer/MidiFileWriter.h"

namespace {

constexpr int kFormat = 1;
constexpr int kTicksPerStep = CSongMidiExport::kDivision / CSongMidiExport::kStepsPerQuarter;
constexpr int kThirtySecondsPerWhole = 32;
constexpr int kClocksPerQuarter = 24;         // MIDI clocks
constexpr int kMaxVelocity = 127;
constexpr int kMaxLane = 64;                  // the controller lane's top
constexpr int kBendPerLaneStep = 256;         // 14-bit bend units a lane step
constexpr uint64_t kMicrosecondsPerMinute = 60000000;
constexpr int kMaxNumerator = 255;

// Also the order of events at one time.
enum EventKind { kOff, kBend, kOn };

// The file's velocity of a song note: doubled, and never 0, which would make
// the note-on a note-off.
int FileVelocity(int velocity) { return std::clamp(velocity * 2, 1, kMaxVelocity); }

struct Span {
  uint64_t on, off;
  int pitch, velocity;
};

bool PowerOfTwo(int value, int* power) {
  for (int p = 0; p < 8; ++p)
    if (value == (1 << p)) {
      *power = p;
      return true;
    }
  return false;
}

}  // namespace

CSongMidiExport::CSongMidiExport(const CTrackSet& song, const MidiExportSettings& settings)
    : m_Song(song), m_Settings(settings) {
  m_Settings.tempo = std::max(1, m_Settings.tempo);
  m_Settings.beatsPerBar = std::max(1, m_Settings.beatsPerBar);
  m_Settings.stepsPerBeat = std::max(1, m_Settings.stepsPerBeat);
  m_Settings.songEnd = std::max(0, m_Settings.songEnd);
  PlanChannels();
}

// Drum kits go to channel 10 and every other track keeps the channel of its
// own number, so an import by channel finds the tracks where they were. A
// melodic track 10 takes the channel of the first drum kit's track in
// exchange, or else the first channel no other track needs.
void CSongMidiExport::PlanChannels() {
  bool needed[kTrackCount] = {};
  int firstDrums = -1;
  for (int t = 0; t < kTrackCount; ++t) {
    const bool drums = m_Settings.drumTrack[t];
    m_Channel[t] = drums ? kDrumChannel : t;
    if (m_Song.NoteCount(t) == 0) continue;
    needed[m_Channel[t]] = true;
    if (drums && firstDrums < 0) firstDrums = t;
  }
  if (m_Settings.drumTrack[kDrumChannel] || m_Song.NoteCount(kDrumChannel) == 0) return;
  if (firstDrums >= 0) {
    m_Channel[kDrumChannel] = firstDrums;
    return;
  }
  for (int c = 0; c < kTrackCount; ++c) {
    if (c == kDrumChannel || needed[c]) continue;
    m_Channel[kDrumChannel] = c;
    return;
  }
}

uint64_t CSongMidiExport::FileTicks(uint64_t songTicks) const {
  const uint64_t resolution = static_cast<uint64_t>(std::max(1, m_Song.m_Resolution));
  return (songTicks * kTicksPerStep * 2 + resolution) / (2 * resolution);
}

uint32_t CSongMidiExport::MicrosecondsPerQuarter() const {
  // A beat is stepsPerBeat steps; whole tempos come back whole on import,
  // which divides a minute by this and rounds down.
  const uint64_t stepsPerMinute = static_cast<uint64_t>(m_Settings.tempo) * m_Settings.stepsPerBeat;
  return static_cast<uint32_t>(kMicrosecondsPerMinute * kStepsPerQuarter / stepsPerMinute);
}

int CSongMidiExport::LastTrackWithNotes() const {
  for (int t = kTrackCount - 1; t >= 0; --t)
    if (m_Song.NoteCount(t) > 0) return t;
  return -1;
}

void CSongMidiExport::NoteEvents(int track, std::vector<Event>* events) const {
  std::vector<Span> spans;
  spans.reserve(static_cast<size_t>(m_Song.NoteCount(track)));
  for (int i = 0; i < m_Song.NoteCount(track); ++i) {
    const NoteRecord* note = m_Song.Note(track, i);
    const uint64_t on = FileTicks(note->m_Start);
    const uint64_t off = std::max(on + 1, FileTicks(uint64_t{note->m_Start} + note->m_Length));
    spans.push_back({on, off, note->m_Pitch & 0x7F, note->m_Velocity});
  }
  // By pitch, then start; of notes starting together the longest first.
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    if (a.pitch != b.pitch) return a.pitch < b.pitch;
    if (a.on != b.on) return a.on < b.on;
    return a.off > b.off;
  });
  for (size_t i = 0; i < spans.size(); ++i) {
    Span span = spans[i];
    if (i > 0 && spans[i - 1].pitch == span.pitch && spans[i - 1].on == span.on) continue;
    if (i + 1 < spans.size() && spans[i + 1].pitch == span.pitch && spans[i + 1].on < span.off)
      span.off = spans[i + 1].on;
    events->push_back({span.on, kOn, span.pitch, FileVelocity(span.velocity)});
    events->push_back({span.off, kOff, span.pitch, 0});
  }
}

void CSongMidiExport::BendEvents(int track, std::vector<Event>* events) const {
  for (int i = 0; i < m_Song.ControllerCount(track); ++i) {
    const ControllerRecord* point = m_Song.Controller(track, i);
    if (point->m_Param != kBendParam || point->m_Target != TARGET_INSTRUMENT) continue;
    // The value is a signed byte, as playback reads it.
    const int lane = std::clamp<int>(static_cast<int8_t>(point->m_Value), 0, kMaxLane);
    const uint64_t time = uint64_t{point->m_Position} * kTicksPerStep;
    events->push_back({time, kBend, lane * kBendPerLaneStep, 0});
  }
}

void CSongMidiExport::TrackEvents(int track, std::vector<Event>* events) const {
  events->clear();
  if (m_Song.NoteCount(track) == 0) return;
  NoteEvents(track, events);
  BendEvents(track, events);
  std::stable_sort(events->begin(), events->end(), [](const Event& a, const Event& b) {
    return a.time != b.time ? a.time < b.time : a.kind < b.kind;
  });
}

// Tempo and metre at time 0. A beat of stepsPerBeat 32nd notes is the
// signature's denominator when it is a power of two; otherwise the bar is
// counted in 32nds (halved while it stays whole).
void CSongMidiExport::WriteTempoMap(CMidiFileWriter& writer) const {
  writer.Tempo(0, MicrosecondsPerQuarter());
  const int steps = m_Settings.stepsPerBeat;
  int numerator = m_Settings.beatsPerBar;
  int power = 0;
  const bool wholeBeat = steps <= kThirtySecondsPerWhole && kThirtySecondsPerWhole % steps == 0 &&
                         PowerOfTwo(kThirtySecondsPerWhole / steps, &power);
  if (!wholeBeat) {
    numerator = m_Settings.beatsPerBar * steps;
    power = 5;
    while (power > 0 && numerator % 2 == 0) {
      numerator /= 2;
      --power;
    }
  }
  if (numerator > kMaxNumerator) return;  // no signature a reader could show
  const int clocksPerBeat = kClocksPerQuarter * steps / kStepsPerQuarter;
  writer.TimeSignature(0, numerator, power, std::max(1, clocksPerBeat), kStepsPerQuarter);
}

std::string CSongMidiExport::FileTrackName(int track) const {
  const char* name = m_Song.TrackName(track);
  if (name && *name) return name;
  return track == 0 ? m_Settings.title : std::string();
}

bool CSongMidiExport::WriteTrack(CMidiFileWriter& writer, int track, uint64_t endAtLeast) const {
  std::vector<Event> events;
  TrackEvents(track, &events);
  const uint64_t end = std::max(endAtLeast, events.empty() ? 0 : events.back().time);
  if (end > UINT32_MAX) return false;
  writer.BeginTrack();
  const std::string name = FileTrackName(track);
  if (!name.empty()) writer.TrackName(0, name);
  if (track == 0) WriteTempoMap(writer);
  const int channel = m_Channel[track];
  // The instrument's program, so that another sequencer plays the part with
  // a sound of its kind.
  if (!events.empty() && m_Settings.program[track] >= 0) writer.ProgramChange(0, channel, m_Settings.program[track]);
  for (const Event& e : events) {
    const uint32_t time = static_cast<uint32_t>(e.time);
    switch (e.kind) {
      case kOn: writer.NoteOn(time, channel, e.data1, e.data2); break;
      case kOff: writer.NoteOff(time, channel, e.data1, e.data2); break;
      case kBend: writer.PitchBend(time, channel, e.data1); break;
    }
  }
  writer.EndTrack(static_cast<uint32_t>(end));
  return writer.Ok();
}

uint64_t CSongMidiExport::LastNoteEnd() const {
  uint64_t end = 0;
  for (int t = 0; t < kTrackCount; ++t)
    for (int i = 0; i < m_Song.NoteCount(t); ++i) {
      const NoteRecord* note = m_Song.Note(t, i);
      end = std::max(end, uint64_t{note->m_Start} + note->m_Length);
    }
  return end;
}

bool CSongMidiExport::Build(CMidiFileWriter& writer) const {
  // The first track spans the whole song, so that a reader knows its length.
  const uint64_t songEnd = FileTicks(std::max(LastNoteEnd(), static_cast<uint64_t>(m_Settings.songEnd)));
  const int last = std::max(0, LastTrackWithNotes());
  for (int t = 0; t <= last; ++t)
    if (!WriteTrack(writer, t, t == 0 ? songEnd : 0)) return false;
  return writer.Ok();
}

bool CSongMidiExport::Save(const std::string& path) const {
  CMidiFileWriter writer(kFormat, kDivision);
  return Build(writer) && writer.Save(path);
}

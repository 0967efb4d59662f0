#include "sequencer/MidiChannelControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sequencer/TrackSet.h"

namespace {

constexpr int kPedalDown = 64;  // values 64..127 press the pedal
constexpr int kKeys = 128;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

int64_t NoteEnd(const NoteRecord* n) { return static_cast<int64_t>(n->m_Start) + n->m_Length; }

}  // namespace

void CMidiChannelControls::Record(int channel, int64_t time, int controller, int value) {
  if (channel < 0 || channel >= kChannels) return;
  if (controller != kExpression && controller != kSustain && controller != kResetAll) return;
  std::vector<Event>& events = m_Events[channel];
  events.push_back({time, static_cast<uint8_t>(controller), static_cast<uint8_t>(value)});
}

int CMidiChannelControls::ScaleVelocity(int velocity, int expression) {
  const double share = static_cast<double>(expression) / kFullExpression;
  return static_cast<int>(std::lround(velocity * share * share));
}

void CMidiChannelControls::SortEvents(int channel) {
  // Stable: events at the same time keep the order in which the file gave them.
  std::stable_sort(m_Events[channel].begin(), m_Events[channel].end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
}

void CMidiChannelControls::Apply(CTrackSet& song, int track, int channel, bool sustain) {
  if (channel < 0 || channel >= kChannels || m_Events[channel].empty()) return;
  SortEvents(channel);
  ApplyExpression(song, track, channel);
  if (sustain) ApplySustain(song, track, channel);
}

void CMidiChannelControls::ApplyExpression(CTrackSet& song, int track, int channel) const {
  const std::vector<Event>& events = m_Events[channel];
  size_t next = 0;
  int expression = kFullExpression;
  for (int i = 0; i < song.NoteCount(track); ++i) {
    NoteRecord* note = song.Note(track, i);
    // A controller at the note's own time already shapes it.
    for (; next < events.size() && events[next].time <= note->m_Start; ++next) {
      if (events[next].controller == kExpression) expression = events[next].value;
      if (events[next].controller == kResetAll) expression = kFullExpression;
    }
    if (expression != kFullExpression)
      note->m_Velocity = static_cast<uint8_t>(ScaleVelocity(note->m_Velocity, expression));
  }
}

std::vector<CMidiChannelControls::Hold> CMidiChannelControls::PedalHolds(int channel, int64_t songEnd) const {
  std::vector<Hold> holds;
  bool down = false;
  int64_t since = 0;
  for (const Event& e : m_Events[channel]) {
    if (e.controller == kExpression) continue;
    const bool press = e.controller == kSustain && e.value >= kPedalDown;
    if (press && !down) since = e.time;
    if (!press && down) holds.push_back({since, e.time});
    down = press;
  }
  // A pedal never released holds its notes to the end of the part.
  if (down) holds.push_back({since, std::max(songEnd, since)});
  return holds;
}

void CMidiChannelControls::ApplySustain(CTrackSet& song, int track, int channel) const {
  const int count = song.NoteCount(track);
  if (count == 0) return;
  int64_t songEnd = 0;
  for (int i = 0; i < count; ++i) songEnd = std::max(songEnd, NoteEnd(song.Note(track, i)));
  const std::vector<Hold> holds = PedalHolds(channel, songEnd);
  if (holds.empty()) return;

  // A held note ends at the latest when its key is struck again: the synthesizer
  // cuts a sounding note at the same pitch, and a late note-off would then end
  // the new note instead.
  int64_t nextStart[kKeys];
  std::fill(nextStart, nextStart + kKeys, kNever);
  const int resolution = song.m_Resolution;
  for (int i = count - 1; i >= 0; --i) {
    NoteRecord* note = song.Note(track, i);
    const int64_t start = note->m_Start;
    const int64_t end = NoteEnd(note);
    // The last hold that began at or before the release.
    auto after = std::upper_bound(holds.begin(), holds.end(), end,
                                  [](int64_t t, const Hold& h) { return t < h.down; });
    if (after != holds.begin()) {
      const Hold& hold = *(after - 1);
      const int64_t held = std::min(hold.up, nextStart[note->m_Pitch]);
      if (end < hold.up && held > end) {
        const int64_t length = std::min<int64_t>(held - start, CTrackSet::kMaxLength);
        note->m_Length = static_cast<uint16_t>(length);
        note->m_LengthSteps = static_cast<float>(length / resolution);
      }
    }
    if (start < nextStart[note->m_Pitch]) nextStart[note->m_Pitch] = start;
  }
}

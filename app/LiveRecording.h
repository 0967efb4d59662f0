#pragma once
#include <vector>

#include "sequencer/LiveRecorder.h"

// Recording what is played live into the song. While armed and the song
// plays, every note the live input sounds joins the take (g_LiveTake, which
// the piano roll shows); when playback stops or recording is switched off,
// the take is written into the song as one edit. Main thread only.
class CLiveRecording {
public:
  void SetArmed(bool on);
  bool IsArmed() const { return m_Armed; }
  // Starts snap to the grid when the take is written.
  void SetQuantize(bool on) { m_Quantize = on; }
  bool IsQuantizing() const { return m_Quantize; }
  // After input and every frame: hands the live input the current channel,
  // gathers what was played, and ends the take once playback has stopped.
  void Update();
  // Disarmed, the take forgotten, MIDI in omni (a new start).
  void Reset();

private:
  void Gather();
  void EndTake();

  bool m_Armed = false;
  bool m_Quantize = false;
  int m_LastPosition = 0;  // where the take's playback last was, for keys still down at its end
};

// Writes a take into the song as one edit: every note into its track (the
// start snapped to the nearest grid line when `quantize`), the tracks sorted
// and the play list rebuilt. False when the song could not hold every note
// (those that fitted stay).
bool CommitRecordedNotes(const std::vector<RecordedNote>& notes, bool quantize);

#pragma once
#include <vector>

#include "sequencer/EditStep.h"
#include "sequencer/SongSettings.h"
#include "sequencer/TrackDelta.h"

// A step that changed tracks' notes and points and perhaps the song's
// settings: the changed records of each track it touched and, when they
// changed, the settings before and after.
class CSongStep : public CEditStep {
public:
  CSongStep(std::string name, std::vector<CTrackDelta> deltas, const SongSettings& before,
            const SongSettings& after);

  bool Undo(EditTarget& target) override;
  bool Redo(EditTarget& target) override;
  size_t Bytes() const override;
  bool Empty() const { return m_Deltas.empty() && !m_HasSettings; }

private:
  bool Apply(EditTarget& target, bool undo);

  std::vector<CTrackDelta> m_Deltas;
  bool m_HasSettings = false;
  SongSettings m_Before, m_After;
};

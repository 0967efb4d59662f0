#pragma once
#include <cstdint>
#include <vector>

#include "sequencer/EditStep.h"

class CAudioEngine;

// A step that changed the mixer (an import sets it as a fresh studio has
// it): the mixer as the song file keeps it (the master volume and every
// strip's volume, pan, effect levels and switches, mute and dry), before and
// after. Undo and redo read it back as a song load does.
class CMixerStep : public CEditStep {
public:
  // The mixer now, as the song file's mixer chunk.
  static std::vector<uint8_t> Capture(CAudioEngine& engine);

  CMixerStep(std::string name, CAudioEngine& engine, std::vector<uint8_t> before);
  bool Changed() const { return m_Before != m_After; }

  bool Undo(EditTarget& target) override;
  bool Redo(EditTarget& target) override;
  size_t Bytes() const override;

private:
  bool Restore(const std::vector<uint8_t>& chunk);

  CAudioEngine& m_Engine;
  std::vector<uint8_t> m_Before, m_After;
};

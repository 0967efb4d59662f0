#pragma once
#include <memory>
#include <vector>

#include "sequencer/EditStep.h"

// One step made of several (an import changes tracks and instruments):
// undone last part first, redone in order.
class CCompoundStep : public CEditStep {
public:
  explicit CCompoundStep(std::string name) : CEditStep(std::move(name)) {}
  void Add(std::unique_ptr<CEditStep> part) {
    if (part) m_Parts.push_back(std::move(part));
  }
  bool Empty() const { return m_Parts.empty(); }

  bool Undo(EditTarget& target) override;
  bool Redo(EditTarget& target) override;
  size_t Bytes() const override;

private:
  std::vector<std::unique_ptr<CEditStep>> m_Parts;
};

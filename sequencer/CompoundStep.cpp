/*
 * Runs several edit steps as one and sums their sizes.
 */
#include "sequencer/CompoundStep.h"

bool CCompoundStep::Undo(EditTarget& target) {
  bool ok = true;
  // The part is called before ok is tested, so one failure does not keep the remaining parts from
  // being undone.
  for (auto part = m_Parts.rbegin(); part != m_Parts.rend(); ++part) ok = (*part)->Undo(target) && ok;
  return ok;
}

bool CCompoundStep::Redo(EditTarget& target) {
  bool ok = true;
  for (auto& part : m_Parts) ok = part->Redo(target) && ok;
  return ok;
}

size_t CCompoundStep::Bytes() const {
  size_t bytes = sizeof *this + Name().capacity();
  for (const auto& part : m_Parts) bytes += part->Bytes();
  return bytes;
}

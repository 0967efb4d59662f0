/*
 * Turns edits into undo steps by comparing copies of the tracks and settings taken before a change
 * with the song after it. Editor edits arrive through BeforeEdit and AfterEdit, other changes
 * through BeginChange and EndChange; both paths meet in Capture and Finish, and the result goes
 * through Push. m_Position divides done steps from undone ones, and the saved position is kept on
 * the same scale.
 */
#include "sequencer/EditHistory.h"

#include "sequencer/CompoundStep.h"
#include "sequencer/SongEditor.h"
#include "sequencer/SongStep.h"
#include "sequencer/TrackSet.h"

CEditHistory::CEditHistory(CSongEditor& editor, const EditTarget& target) : m_Editor(editor), m_Target(target) {
  m_Editor.SetListener(this);
}

CEditHistory::~CEditHistory() { m_Editor.SetListener(nullptr); }

void CEditHistory::Capture(const CTrackSet& song, uint32_t tracks) {
  if (!m_Open) {
    m_Open = true;
    m_Captured = 0;
    m_SettingsBefore = SongSettings::Capture(m_Target.transport, song);
  }
  // A track is copied only the first time a change names it: with tracks 0 and 1 held, a request
  // for 1 and 2 copies just 2. Copying 1 again would lose its state from before the change.
  const uint32_t fresh = tracks & ~m_Captured;
  for (int t = 0; t < kTrackCount; ++t)
    if (fresh & (1u << t)) CTrackDelta::Capture(song, t, &m_Before[t]);
  m_Captured |= fresh;
}

void CEditHistory::BeforeEdit(const CTrackSet& song, uint32_t tracks) { Capture(song, tracks); }

void CEditHistory::AfterEdit(const CTrackSet&, uint32_t) {
  if (m_Depth == 0) Finish(m_Editor.EditName());
}

void CEditHistory::BeginChange(uint32_t tracks) {
  ++m_Depth;
  Capture(m_Target.song, tracks);
}

void CEditHistory::EndChange(const char* name) { EndChange(name, nullptr); }

void CEditHistory::EndChange(const char* name, std::unique_ptr<CEditStep> with) {
  // An end without a beginning is ignored, as when Clear reset the depth in the middle of a frame.
  if (m_Depth == 0) return;
  if (--m_Depth == 0) Finish(name, std::move(with));
}

void CEditHistory::Finish(const char* name, std::unique_ptr<CEditStep> with) {
  if (!m_Open) return;
  m_Open = false;
  const SongSettings after = SongSettings::Capture(m_Target.transport, m_Target.song);
  const bool sameTempo = after.tempo == m_SettingsBefore.tempo;
  std::vector<CTrackDelta> deltas;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!(m_Captured & (1u << t))) continue;
    CTrackDelta delta;
    if (delta.Compute(m_Before[t], m_Target.song, t, sameTempo)) deltas.push_back(std::move(delta));
    m_Before[t] = CTrackDelta::Snapshot();  // the copy is only needed while the edit runs
  }
  auto step = std::make_unique<CSongStep>(name ? name : "Edit", std::move(deltas), m_SettingsBefore, after);
  if (!with) {
    // A change that altered nothing is not pushed, so it leaves the redoable steps in place.
    if (!step->Empty()) Push(std::move(step));
    return;
  }
  auto joined = std::make_unique<CCompoundStep>(name ? name : "Edit");
  if (!step->Empty()) joined->Add(std::move(step));
  joined->Add(std::move(with));
  Push(std::move(joined));
}

// Drops the oldest steps beyond the limits but always keeps the newest, even if it alone exceeds
// kMaxBytes.
void CEditHistory::Push(std::unique_ptr<CEditStep> step) {
  if (!step) return;
  DropRedo();
  m_Bytes += step->Bytes();
  m_Steps.push_back(std::move(step));
  ++m_Position;
  ++m_Revision;
  while (m_Steps.size() > 1 && (m_Steps.size() > kMaxSteps || m_Bytes > kMaxBytes)) DropOldest();
}

void CEditHistory::DropRedo() {
  if (m_SavedAt > static_cast<long>(m_Position)) m_SavedAt = -1;  // the saved song can no longer be reached
  while (m_Steps.size() > m_Position) {
    m_Bytes -= m_Steps.back()->Bytes();
    m_Steps.pop_back();
  }
}

void CEditHistory::DropOldest() {
  m_Bytes -= m_Steps.front()->Bytes();
  m_Steps.erase(m_Steps.begin());
  --m_Position;
  // Positions shift down by one with the steps. A saved position of 0 becomes -1, since the state
  // before the dropped step is out of reach.
  if (m_SavedAt >= 0) --m_SavedAt;
}

void CEditHistory::MarkChanged() {
  m_Untracked = true;
  ++m_Revision;
}

const char* CEditHistory::UndoName() const { return CanUndo() ? m_Steps[m_Position - 1]->Name().c_str() : nullptr; }

const char* CEditHistory::RedoName() const { return CanRedo() ? m_Steps[m_Position]->Name().c_str() : nullptr; }

bool CEditHistory::Undo() {
  m_Editor.EndStroke();  // a stroke under way becomes its step first
  // Checked after EndStroke, which may have added a step. An open change blocks the undo, as its
  // copies would then be compared with a song moved under them.
  if (!CanUndo() || m_Open) return false;
  --m_Position;
  ++m_Revision;
  return m_Steps[m_Position]->Undo(m_Target);
}

bool CEditHistory::Redo() {
  m_Editor.EndStroke();  // a stroke under way becomes its step first
  if (!CanRedo() || m_Open) return false;
  ++m_Revision;
  return m_Steps[m_Position++]->Redo(m_Target);
}

void CEditHistory::Clear() {
  m_Steps.clear();
  m_Position = 0;
  m_Bytes = 0;
  m_SavedAt = 0;
  m_Untracked = false;
  m_Open = false;
  m_Depth = 0;
  // The revision rises on instead of restarting, so a reader holding an older number still notices
  // the new song.
  ++m_Revision;
  for (CTrackDelta::Snapshot& snapshot : m_Before) snapshot = CTrackDelta::Snapshot();
}

void CEditHistory::MarkSaved() {
  m_SavedAt = static_cast<long>(m_Position);
  m_Untracked = false;
}

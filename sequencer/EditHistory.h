#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sequencer/EditStep.h"
#include "sequencer/SongEditListener.h"
#include "sequencer/SongSettings.h"
#include "sequencer/TrackDelta.h"

class CSongEditor;

// The song's undo history. The song editor tells it of every edit of notes
// and points; changes it does not make (tempo, metre, markers, names,
// imports, instruments and effects) are framed by BeginChange / EndChange or
// pushed as ready steps. A new step after an undo drops the steps that could
// have been redone. It also knows whether the song differs from the one last
// saved or loaded. Main thread only.
class CEditHistory : public CSongEditListener {
public:
  // The history keeps at most this many steps, and drops the oldest beyond
  // either limit.
  static constexpr size_t kMaxSteps = 1000;
  static constexpr size_t kMaxBytes = 64u * 1024 * 1024;

  CEditHistory(CSongEditor& editor, const EditTarget& target);
  ~CEditHistory() override;

  void BeforeEdit(const CTrackSet& song, uint32_t tracks) override;
  void AfterEdit(const CTrackSet& song, uint32_t tracks) override;

  // Frames a change made outside the song editor: the tracks it may change
  // (bit 1 << track) and the settings are compared at the end, which names
  // the step. Editor edits in between join it. Frames nest; the outermost
  // makes the step.
  void BeginChange(uint32_t tracks = 0);
  void EndChange(const char* name);
  // The same, with a step of what the frame changed beside the song (the
  // instruments an import chose), joined to it as one.
  void EndChange(const char* name, std::unique_ptr<CEditStep> with);
  // A ready step (a new instrument with its settings).
  void Push(std::unique_ptr<CEditStep> step);
  // A change the history cannot take back (a knob turned): the song differs
  // from the saved one.
  void MarkChanged();

  bool CanUndo() const { return m_Position > 0; }
  bool CanRedo() const { return m_Position < m_Steps.size(); }
  // The names of the steps Undo and Redo would take; null for none.
  const char* UndoName() const;
  const char* RedoName() const;
  bool Undo();
  bool Redo();

  // A new or loaded song: no steps, nothing unsaved.
  void Clear();
  // The song as it is now was saved.
  void MarkSaved();
  bool Unsaved() const { return m_Untracked || m_SavedAt != static_cast<long>(m_Position); }
  // Rises with every change, undo and redo (an autosave writes each once).
  uint64_t Revision() const { return m_Revision; }

  size_t StepCount() const { return m_Steps.size(); }
  size_t Bytes() const { return m_Bytes; }

private:
  void Capture(const CTrackSet& song, uint32_t tracks);
  void Finish(const char* name, std::unique_ptr<CEditStep> with = nullptr);
  void DropRedo();
  void DropOldest();

  CSongEditor& m_Editor;
  EditTarget m_Target;
  std::vector<std::unique_ptr<CEditStep>> m_Steps;
  size_t m_Position = 0;  // steps before it are done, from it on undone
  size_t m_Bytes = 0;
  long m_SavedAt = 0;     // the position the saved song has; -1 when it is gone
  bool m_Untracked = false;
  uint64_t m_Revision = 0;

  // The change under way.
  int m_Depth = 0;
  bool m_Open = false;
  uint32_t m_Captured = 0;
  CTrackDelta::Snapshot m_Before[kTrackCount];
  SongSettings m_SettingsBefore;
};

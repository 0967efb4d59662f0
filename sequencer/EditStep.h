#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CSequencer;
class CTrackSet;
class CTransport;

// What an undo or redo acts on.
struct EditTarget {
  CTrackSet& song;
  CTrackSet& clipboard;
  CTransport& transport;
  CSequencer& sequencer;
};

// One step of the edit history, named as the menus name it ("Move Notes").
// Undo takes the song from the state after the step to the state before it,
// Redo the other way; each leaves the play list rebuilt as the edit itself
// did, releasing the notes it moved or removed while the song plays.
class CEditStep {
public:
  explicit CEditStep(std::string name) : m_Name(std::move(name)) {}
  virtual ~CEditStep() = default;
  CEditStep(const CEditStep&) = delete;
  CEditStep& operator=(const CEditStep&) = delete;

  const std::string& Name() const { return m_Name; }
  virtual bool Undo(EditTarget& target) = 0;
  virtual bool Redo(EditTarget& target) = 0;
  // Memory the step holds, for the history's limit.
  virtual size_t Bytes() const = 0;

private:
  std::string m_Name;
};

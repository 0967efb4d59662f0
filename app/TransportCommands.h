#pragma once
#include <cstdint>

class CChannelSlotTable;
class CToolbar;

// What the start key and the transport toolbar do to the song's playback,
// with the toolbar's buttons kept in step. Main thread only.
class CTransportCommands {
public:
  CTransportCommands(CToolbar& toolbar, CChannelSlotTable& slots) : m_Toolbar(toolbar), m_Slots(slots) {}

  // The start key: stops a playing song (silencing every channel), or plays
  // from the current position.
  void StartOrStop();
  // A button of the transport toolbar was clicked (its id).
  void Run(int id);
  // Stops playback and silences every channel, releasing the play button.
  void StopAndSilence();
  // Loop mode on or off, with the loop button to match.
  void SetLoopMode(bool on);
  // Releases the buttons whose bits (1 << id) the sequencer set when
  // playback ended by itself.
  void ReleaseButtons(uint32_t bits);

private:
  void Play();
  void Press(int id);
  void Release(int id);
  void Silence();

  CToolbar& m_Toolbar;
  CChannelSlotTable& m_Slots;
};

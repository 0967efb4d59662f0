/*
 * Translates the start key and toolbar ids into transport calls, releasing sounding notes and
 * updating button flags along the way. Starts made here go through Play, which rebuilds the play
 * list first.
 */
#include "app/TransportCommands.h"

#include "app/ChannelSlotTable.h"
#include "screens/ScreenToolbars.h"
#include "sequencer/Sequencer.h"
#include "sequencer/Transport.h"

void CTransportCommands::StartOrStop() {
  if (g_Transport.GetState() == TRANSPORT_PLAYING) {
    StopAndSilence();
    return;
  }
  Play();
  // No click pressed the button on this path, so its flag is set here.
  Press(TRANSPORT_PLAY);
}

void CTransportCommands::Run(int id) {
  switch (id) {
    // The button's flag is the input here, so it must already show the new state when Run is
    // called.
    case TRANSPORT_LOOP: g_Transport.SetLoopMode(m_Toolbar.HasFlag(m_Toolbar.FindButton(id), TOOLBAR_PRESSED)); break;
    case TRANSPORT_RETURN: {
      // Read before Stop, because the state afterwards no longer tells whether to start again from
      // zero.
      const bool wasPlaying = g_Transport.GetState() == TRANSPORT_PLAYING;
      Silence();
      g_Transport.Stop();
      g_Transport.ReturnToZero();
      Release(id);
      if (wasPlaying) {
        Play();
        Press(TRANSPORT_PLAY);
      }
      break;
    }
    case TRANSPORT_REWIND:
      g_Transport.Stop();
      g_Transport.StartRewind();
      break;
    case TRANSPORT_STOP:
      StopAndSilence();
      Release(id);
      break;
    case TRANSPORT_PAUSE: {
      const bool wasPlaying = g_Transport.GetState() == TRANSPORT_PLAYING;
      Silence();
      // A song already playing keeps its current play list.
      if (!wasPlaying) RebuildPlayList();
      g_Transport.Pause();
      break;
    }
    case TRANSPORT_PLAY: Play(); break;
    case TRANSPORT_FORWARD:
      g_Transport.Stop();
      g_Transport.StartForward();
      break;
    case TRANSPORT_END:
      Silence();
      g_Transport.GoToEnd();
      Release(id);
      break;
    default: break;
  }
}

void CTransportCommands::StopAndSilence() {
  // Stopping comes first, so notes started up to that moment are released too.
  g_Transport.Stop();
  Silence();
  Release(TRANSPORT_PLAY);
}

void CTransportCommands::SetLoopMode(bool on) {
  g_Transport.SetLoopMode(on);
  if (on) Press(TRANSPORT_LOOP);
  else Release(TRANSPORT_LOOP);
}

void CTransportCommands::ReleaseButtons(uint32_t bits) {
  // Bits of 5 release ids 0 and 2; ids stay below 32 to keep the shift valid.
  for (int id = 0; id < 32; ++id)
    if (bits & (1u << id)) Release(id);
}

void CTransportCommands::Play() {
  RebuildPlayList();
  g_Transport.Play();
}

void CTransportCommands::Press(int id) { m_Toolbar.SetFlag(m_Toolbar.FindButton(id), TOOLBAR_PRESSED); }

void CTransportCommands::Release(int id) { m_Toolbar.ClearFlag(m_Toolbar.FindButton(id), TOOLBAR_PRESSED); }

void CTransportCommands::Silence() { m_Slots.ReleaseAllNotes(); }

/*
 * Carries the sequencer's output to the audio engine. Lookups, metronome clicks and the bar
 * notification pass straight through. Notes and control changes take one of two routes: the base
 * class's handling while the engine does not render ahead, otherwise a BlockCommand handed to
 * Defer. The last function joins the global sequencer, live input and engine.
 */
#include "sequencer/EngineTargets.h"

#include "audio/AudioEngine.h"
#include "sequencer/ControllerRecord.h"
#include "sequencer/Sequencer.h"

CInstrument* CEngineTargets::GetInstrument(int channel) { return m_Engine.GetInstrument(channel); }

CPageOwner* CEngineTargets::GetStrip(int channel) { return m_Engine.GetStrip(channel); }

CEffect* CEngineTargets::GetEffect(int channel, int slot) {
  CChannelStrip* strip = m_Engine.GetStrip(channel);
  // A channel without a strip yields null, so callers need no strip check of their own.
  return strip ? strip->GetEffect(slot) : nullptr;
}

void CEngineTargets::MetronomeClick(bool accent) { m_Engine.MetronomeClick(accent); }

void CEngineTargets::MetronomeClickAt(bool accent, int leadMs) { m_Engine.MetronomeClick(accent, leadMs); }

void CEngineTargets::NotifyEffects(int barTicks) { m_Engine.NotifyEffects(barTicks); }

void CEngineTargets::ReleaseAllNotes() {
  // Going through AllNotesOff gives these releases the same route, immediate or deferred, as the
  // notes they end.
  for (int channel = 0; channel < CAudioEngine::kMaxChannels; ++channel) AllNotesOff(channel);
}

namespace {
BlockCommand ChannelCommand(BlockCommand::Kind kind, int channel) {
  BlockCommand command;
  command.kind = kind;
  command.channel = static_cast<uint8_t>(channel);
  return command;
}

// A note for the engine to keep, when the channel has an instrument.
void DeferNote(CAudioEngine& engine, BlockCommand::Kind kind, int channel, int note, int velocity,
               const EventRecord* event) {
  if (!engine.GetInstrument(channel)) return;
  BlockCommand command = ChannelCommand(kind, channel);
  command.note = note;
  command.param = velocity;
  // Only the pointer is handed over, so the record must stay valid until the engine has used the
  // command.
  command.event = event;
  engine.Defer(command);
}
}  // namespace

void CEngineTargets::NoteOn(int channel, int note, int velocity) {
  // The qualified call picks the base version; an unqualified one would call this override again
  // without end.
  if (!m_Engine.RendersAhead()) return CSequencerTargets::NoteOn(channel, note, velocity);
  DeferNote(m_Engine, BlockCommand::kNoteOn, channel, note, velocity, nullptr);
}

void CEngineTargets::NoteOff(int channel, int note, const EventRecord* event) {
  if (!m_Engine.RendersAhead()) return CSequencerTargets::NoteOff(channel, note, event);
  DeferNote(m_Engine, BlockCommand::kNoteOff, channel, note, 0, event);
}

void CEngineTargets::AllNotesOff(int channel) {
  if (!m_Engine.RendersAhead()) return CSequencerTargets::AllNotesOff(channel);
  if (m_Engine.GetInstrument(channel)) m_Engine.Defer(ChannelCommand(BlockCommand::kAllNotesOff, channel));
}

bool CEngineTargets::Control(int channel, int target, int param, float value) {
  if (!m_Engine.RendersAhead()) return CSequencerTargets::Control(channel, target, param, value);
  // Checked now because a deferred command can no longer tell the caller that nothing takes the
  // control.
  if (!ControlTarget(channel, target)) return false;
  BlockCommand command;
  if (target == TARGET_INSTRUMENT) {
    command = ChannelCommand(BlockCommand::kControlInstrument, channel);
  } else if (target == TARGET_STRIP) {
    command = ChannelCommand(BlockCommand::kControlStrip, channel);
  } else {
    command = ChannelCommand(BlockCommand::kControlEffect, channel);
    // Target 3 becomes slot 1 (3 - 2).
    command.slot = static_cast<uint8_t>(target - TARGET_FIRST_EFFECT);
  }
  command.param = param;
  command.value = value;
  m_Engine.Defer(command);
  return true;
}

void ConnectSequencerToEngine() {
  // Static because the sequencer is given its address, which must outlive this call.
  static CEngineTargets targets(g_Engine);
  g_Sequencer.SetTargets(&targets);
  g_Sequencer.SetLiveInput(&g_LiveInput);
  // Hooked last, so the targets and live input are in place before the first tick through this
  // hook.
  g_Engine.SetSequencerTick(CSequencer::TickHook, &g_Sequencer);
}

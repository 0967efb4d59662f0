#include "audio/RenderAhead.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/Instrument.h"
#include "platform/CriticalSection.h"
#include "ui/Widget.h"

namespace {
// The groups are planned anew after the first blocks of play have shown
// what each strip costs, then now and then; each new plan lets the slowest
// group catch up first.
constexpr int64_t kFirstPlanBlocks = 64;
constexpr int64_t kPlanBlocks = 2048;
constexpr int64_t kNever = INT64_MAX;
}  // namespace

void CRenderAhead::Allocate(unsigned framesPerBlock) {
  Free();
  m_Ring = new (std::nothrow) CAheadRing;
  if (m_Ring && !m_Ring->Allocate(framesPerBlock)) Free();
}

void CRenderAhead::Free() {
  delete m_Ring;
  m_Ring = nullptr;
}

void CRenderAhead::Start() {
  if (m_On || !m_Ring) return;
  g_AudioLock.Enter();
  m_Ring->Reset(0);
  m_Controlled = 0;
  m_Replan = false;
  m_PlanAt = 0;
  m_On = true;
}

void CRenderAhead::Stop() {
  if (!m_On) return;
  Flush();
  m_On = false;
  g_AudioLock.Leave();
}

void CRenderAhead::Defer(const BlockCommand& command) {
  if (command.kind == BlockCommand::kControlInstrument && command.channel < CAudioEngine::kMaxChannels) {
    // A controller value that may change what a strip shares (a
    // synthesizer's noise, say) sends the strip to the ordered group from
    // this block on; any other (a bend, a cutoff) is a command like a note.
    const uint32_t bit = 1u << command.channel;
    const CInstrument* instrument = m_Engine.GetInstrument(command.channel);
    if (instrument && instrument->ControlMayShare(command.param) && !(m_Controlled & bit)) {
      m_Controlled |= bit;
      m_Replan = true;
    }
  }
  while (!m_Ring->Add(command)) {
    if (!m_Ring->Empty()) {
      AddUpThrough(m_Ring->Oldest());  // frees the oldest block's commands
      continue;
    }
    // This block alone fills the ring: what it was told so far is done now,
    // and the rest is kept as before.
    Flush();
  }
}

void CRenderAhead::Take(WaveHeader* header) {
  const int64_t block = m_Ring->Taken();
  if (!m_Running || m_Replan || block >= m_PlanAt) {
    StopGroups();
    StartGroups(block);
  }
  // This write plays the block written 31 writes ago, whose slot the next
  // block takes.
  AddUpThrough(block - (CAudioEngine::kBlockCount - 1));
  m_Ring->Publish(header);
  m_Engine.Requeue(header);
}

void CRenderAhead::StartGroups(int64_t first) {
  for (int j = 0; j < m_Engine.m_ChannelCount; ++j)
    m_Engine.m_Shares[j] = m_Engine.m_Strips[j].SharesState() || ((m_Controlled >> j) & 1u);
  // This thread takes the ticks meanwhile: the groups are the helpers'.
  m_Engine.m_Groups.Plan(m_Engine.m_Shares, m_Engine.m_ChannelCount, m_Engine.m_Workers->Threads() - 1);
  for (int g = 0; g < m_Engine.m_Groups.Groups(); ++g) m_Progress[g].done.store(first, std::memory_order_relaxed);
  m_First = first;
  m_StopAt.store(kNever, std::memory_order_relaxed);
  m_Replan = false;
  m_PlanAt = first + (first == 0 ? kFirstPlanBlocks : kPlanBlocks);
  m_Running = true;
  m_Engine.m_Workers->Post(&RenderJob, this, m_Engine.m_Groups.Groups());
}

void CRenderAhead::StopGroups() {
  if (!m_Running) return;
  m_StopAt.store(m_Ring->Taken(), std::memory_order_release);
  m_Engine.m_Workers->End();
  m_Running = false;
}

int64_t CRenderAhead::Rendered() const {
  if (!m_Running) return m_Ring->Taken();
  int64_t rendered = kNever;
  for (int g = 0; g < m_Engine.m_Groups.Groups(); ++g)
    rendered = std::min(rendered, m_Progress[g].done.load(std::memory_order_acquire));
  return rendered;
}

void CRenderAhead::AddUpThrough(int64_t last) {
  while (!m_Ring->Empty() && m_Ring->Oldest() <= last) {
    const int64_t block = m_Ring->Oldest();
    for (int step = 0; Rendered() <= block; ++step) CMixWorkers::Backoff(step);
    AddUpBlock(block);
    m_Ring->Drop();
  }
}

void CRenderAhead::Flush() {
  StopGroups();
  AddUpThrough(kNever);
  const int64_t block = m_Ring->Taken();
  for (uint32_t k = 0; k < m_Ring->PendingCount(); ++k) RunCommand(m_Ring->Command(block, k));
  m_Ring->Reset(block);
}

void CRenderAhead::RenderJob(void* context, int group) { static_cast<CRenderAhead*>(context)->RenderGroup(group); }

// Block after block, as the mixing thread would: the block's commands, the
// mutes, the strips; then a copy of each strip's block with its gain and pan.
void CRenderAhead::RenderGroup(int group) {
  CBorrowedLock borrowed(g_AudioLock);  // the mixing thread holds it until the groups stop
  const int* strips = m_Engine.m_Groups.Strips(group);
  const int count = m_Engine.m_Groups.Size(group);
  uint32_t mask = 0;
  for (int k = 0; k < count; ++k) mask |= 1u << strips[k];
  for (int64_t block = m_First;; ++block) {
    for (int step = 0; m_Ring->Taken() <= block; ++step) {
      if (m_StopAt.load(std::memory_order_acquire) <= block) return;
      CMixWorkers::Backoff(step);
    }
    RunCommands(block, mask);
    const int solo = m_Engine.GetSolo();
    for (int k = 0; k < count; ++k) m_Engine.m_Flags[strips[k]].muted = m_Engine.MutedInBlock(strips[k], solo);
    m_Engine.RenderStrips(strips, count, m_Engine.m_Batches[group], true);
    const int slot = CAheadRing::Slot(block);
    for (int k = 0; k < count; ++k) {
      const int j = strips[k];
      CAheadRing::StripBlocks& kept = m_Ring->Strip(j);
      kept.produced[slot] = m_Engine.m_Flags[j].produced;
      if (!m_Engine.m_Flags[j].produced) continue;
      kept.gain[slot] = m_Engine.m_Strips[j].GetGain();
      kept.pan[slot] = m_Engine.m_Strips[j].GetPan();
      std::memcpy(m_Ring->Work(j, block), m_Engine.m_Strips[j].Work(), m_Engine.m_FramesPerBlock * sizeof(int32_t));
    }
    m_Progress[group].done.store(block + 1, std::memory_order_release);
  }
}

// As Mix does: the strips in channel order, then the metronome and meters.
void CRenderAhead::AddUpBlock(int64_t block) {
  int16_t* out = reinterpret_cast<int16_t*>(m_Ring->Header(block)->data);
  std::memset(out, 0, m_Engine.m_BlockBytes);
  const int stem = m_Engine.GetStemChannel();
  const int slot = CAheadRing::Slot(block);
  for (int j = 0; j < m_Engine.m_ChannelCount; ++j) {
    const CAheadRing::StripBlocks& kept = m_Ring->Strip(j);
    if (kept.produced[slot] && (stem < 0 || j == stem))
      m_Engine.m_Strips[j].MixCopy(out, m_Ring->Work(j, block), m_Engine.m_FramesPerBlock, m_Engine.m_Stereo,
                                   kept.gain[slot], kept.pan[slot]);
  }
  for (uint32_t k = 0; k < m_Ring->CommandCount(block); ++k)
    if (m_Ring->Command(block, k).kind == BlockCommand::kClick) RunCommand(m_Ring->Command(block, k));
  if (m_Engine.IsMetronomeOn() && stem < 0) m_Engine.m_Metronome.Mix(out, m_Engine.m_FramesPerBlock, m_Engine.m_Stereo);
  m_Engine.UpdateMeters();
}

void CRenderAhead::RunCommands(int64_t block, uint32_t strips) {
  for (uint32_t k = 0; k < m_Ring->CommandCount(block); ++k) {
    const BlockCommand& command = m_Ring->Command(block, k);
    if (command.channel < CAudioEngine::kMaxChannels && ((strips >> command.channel) & 1u)) RunCommand(command);
  }
}

void CRenderAhead::RunCommand(const BlockCommand& command) {
  if (command.kind == BlockCommand::kClick) {
    m_Engine.m_Metronome.Trigger(command.note != 0);
    return;
  }
  CChannelStrip* strip = m_Engine.GetStrip(command.channel);
  if (!strip) return;
  CInstrument* instrument = strip->GetInstrument();
  CWidget control(command.param, CONTROLLER_EVENT, command.value);
  switch (command.kind) {
    case BlockCommand::kNoteOn:
      if (instrument) instrument->NoteOn(command.note, command.param);
      break;
    case BlockCommand::kNoteOff:
      if (instrument) instrument->NoteOff(command.note, command.event);
      break;
    case BlockCommand::kAllNotesOff:
      if (instrument) instrument->AllNotesOff(command.channel);
      break;
    case BlockCommand::kControlInstrument:
      if (instrument) instrument->HandleEvent(&control);
      break;
    case BlockCommand::kControlStrip:
      strip->HandleEvent(&control);
      break;
    case BlockCommand::kControlEffect:
      if (CEffect* effect = strip->GetEffect(command.slot)) effect->HandleEvent(&control);
      break;
    case BlockCommand::kNotifyEffects: {
      CWidget notification(CAudioEngine::kNotifyId, static_cast<uint16_t>(command.param), 0.0f);
      for (int slot = 0; slot < CChannelStrip::kSlots; ++slot)
        if (CEffect* effect = strip->GetEffect(slot)) effect->HandleEvent(&notification);
      break;
    }
    case BlockCommand::kClick:
      break;
  }
}

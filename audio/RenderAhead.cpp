#include "audio/RenderAhead.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/Instrument.h"
#include "platform/CriticalSection.h"
#include "ui/Widget.h"

namespace {
constexpr int64_t kNever = INT64_MAX;
// A helper that has slept is woken once a chain is this many blocks behind,
// so that each wake pays for itself.
constexpr int64_t kBurstBlocks = 8;
// A thread polls for about a chain's work on a block before it sleeps,
// within these.
constexpr int64_t kMinPollNs = 1000;
constexpr int64_t kMaxPollNs = 100000;
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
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
  m_Trial.Reset();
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
  // The chains are planned anew at the end of every stretch of the trial,
  // when the strips' costs are known better, and when what they share
  // changes.
  const bool stretchEnds = !m_Running || block >= m_StretchEnd;
  if (stretchEnds || m_Replan) {
    StopChains();
    if (stretchEnds) {
      const CPoolTrial::Stretch stretch = m_Trial.Next(block, NowNs(), m_Engine.m_Workers->Threads());
      m_Threads = std::clamp(stretch.threads, 1, m_Engine.m_Workers->Threads());
      m_StretchEnd = stretch.end;
    }
    StartChains(block);
  }
  // This write plays the block written 31 writes ago, whose slot the next
  // block takes.
  AddUpThrough(block - (CAudioEngine::kBlockCount - 1));
  m_Ring->Publish(header);
  if (m_ChainWait.Sleeping() && FurthestBehind(0, kBurstBlocks) >= 0) m_ChainWait.Wake();
  m_Engine.Requeue(header);
}

// Every strip that shares state in one chain (they must render one after
// another in channel order), the others spread over the rest, twice as many
// chains as threads at most: fewer, longer chains keep more of a block's
// filters in one batch.
void CRenderAhead::StartChains(int64_t first) {
  CAudioEngine& engine = m_Engine;
  int own = 0;
  bool shared = false;
  int64_t work = 0;
  for (int j = 0; j < engine.m_ChannelCount; ++j) {
    engine.m_Shares[j] = engine.m_Strips[j].SharesState() || ((m_Controlled >> j) & 1u);
    shared = shared || engine.m_Shares[j];
    own += engine.m_Shares[j] ? 0 : 1;
    work += engine.m_Groups.StripCost(j);
  }
  // Alone, this thread renders one chain of every strip, as a mix on one
  // thread does.
  const int threads = m_Threads;
  const int chains = threads > 1 ? std::clamp(own + (shared ? 1 : 0), 1, std::min(2 * threads, CAheadRing::kMaxStrips)) : 1;
  engine.m_Groups.Plan(engine.m_Shares, engine.m_ChannelCount, chains);
  m_ChainCount = engine.m_Groups.Groups();
  for (int c = 0; c < m_ChainCount; ++c) {
    m_ChainMask[c] = 0;
    for (int k = 0; k < engine.m_Groups.Size(c); ++k) m_ChainMask[c] |= 1u << engine.m_Groups.Strips(c)[k];
    m_Chains[c].next.store(first, std::memory_order_relaxed);
    m_Chains[c].held.store(false, std::memory_order_relaxed);
  }
  m_PollNs = std::clamp(work / m_ChainCount, kMinPollNs, kMaxPollNs);
  m_StopAt.store(kNever, std::memory_order_relaxed);
  m_Replan = false;
  m_Running = true;
  m_Posted = threads > 1;
  if (m_Posted) engine.m_Workers->Post(&HelpJob, this, std::min(threads - 1, m_ChainCount));
}

// This thread renders what is left with the helpers.
void CRenderAhead::StopChains() {
  if (!m_Running) return;
  m_StopAt.store(m_Ring->Taken(), std::memory_order_release);
  m_ChainWait.Wake();
  for (int chain; (chain = ClaimChain(0)) >= 0;) RenderChainBlock(chain);
  if (m_Posted) m_Engine.m_Workers->End();
  m_Posted = false;
  m_Running = false;
}

int64_t CRenderAhead::Rendered() const {
  if (!m_Running) return m_Ring->Taken();
  int64_t rendered = kNever;
  for (int c = 0; c < m_ChainCount; ++c)
    rendered = std::min(rendered, m_Chains[c].next.load(std::memory_order_acquire));
  return rendered;
}

// While the block waited for is not rendered, this thread renders a chain
// no other holds, and sleeps only when every chain is held.
void CRenderAhead::AddUpThrough(int64_t last) {
  while (!m_Ring->Empty() && m_Ring->Oldest() <= last) {
    const int64_t block = m_Ring->Oldest();
    while (Rendered() <= block) {
      const int chain = ClaimChain(0);
      if (chain >= 0) {
        RenderChainBlock(chain);
        continue;
      }
      if (CWaitPoint::Poll([&] { return Rendered() > block || FurthestBehind(0, 1) >= 0; }, m_PollNs)) continue;
      // Asleep, it waits for a few blocks, so that each wake pays for itself.
      const int64_t enough = std::min(block + kBurstBlocks, m_Ring->Taken() - 1);
      m_MixWaitsFor.store(enough, std::memory_order_relaxed);
      m_MixWait.Sleep([&] { return Rendered() > enough; });
    }
    AddUpBlock(block);
    m_Ring->Drop();
  }
}

void CRenderAhead::Flush() {
  StopChains();
  AddUpThrough(kNever);
  const int64_t block = m_Ring->Taken();
  for (uint32_t k = 0; k < m_Ring->PendingCount(); ++k) RunCommand(m_Ring->Command(block, k));
  m_Ring->Reset(block);
}

void CRenderAhead::HelpJob(void* context, int helper) { static_cast<CRenderAhead*>(context)->Help(helper); }

void CRenderAhead::Help(int helper) {
  CBorrowedLock borrowed(g_AudioLock);  // the mixing thread holds it until the chains stop
  const int from = (helper + 1) % m_ChainCount;  // the mixing thread starts at chain 0
  for (;;) {
    const int chain = ClaimChain(from);
    if (chain >= 0) {
      RenderChainBlock(chain);
      continue;
    }
    if (Finished()) return;
    if (CWaitPoint::Poll([&] { return Finished() || FurthestBehind(from, 1) >= 0; }, m_PollNs)) continue;
    m_ChainWait.Sleep([&] { return Finished() || FurthestBehind(from, kBurstBlocks) >= 0; });
  }
}

// Of the chains no thread holds, the one furthest behind that is at least
// `by` blocks behind the last taken (1 block once the chains stop), the
// first from `from` among equals; -1 for none.
int CRenderAhead::FurthestBehind(int from, int64_t by) const {
  const int64_t stop = m_StopAt.load(std::memory_order_acquire);
  if (stop != kNever) by = 1;
  const int64_t limit = std::min(m_Ring->Taken(), stop) - by;
  int best = -1;
  int64_t bestNext = limit + 1;
  for (int k = 0; k < m_ChainCount; ++k) {
    const int c = (from + k) % m_ChainCount;
    if (m_Chains[c].held.load(std::memory_order_relaxed)) continue;
    const int64_t next = m_Chains[c].next.load(std::memory_order_relaxed);
    if (next < bestNext) {
      best = c;
      bestNext = next;
    }
  }
  return best;
}

int CRenderAhead::ClaimChain(int from) {
  for (;;) {
    const int chain = FurthestBehind(from, 1);
    if (chain < 0) return -1;
    if (m_Chains[chain].held.exchange(true, std::memory_order_acq_rel)) continue;  // another thread was first
    const int64_t next = m_Chains[chain].next.load(std::memory_order_relaxed);
    if (next < std::min(m_Ring->Taken(), m_StopAt.load(std::memory_order_acquire))) return chain;
    m_Chains[chain].held.store(false, std::memory_order_release);  // rendered meanwhile
  }
}

bool CRenderAhead::Finished() const {
  const int64_t stop = m_StopAt.load(std::memory_order_acquire);
  if (stop == kNever) return false;
  for (int c = 0; c < m_ChainCount; ++c)
    if (!m_Chains[c].held.load(std::memory_order_acquire) && m_Chains[c].next.load(std::memory_order_acquire) < stop)
      return false;
  return true;
}

// As the mixing thread would: the block's commands, the mutes, the strips;
// then a copy of each strip's block with its gain and pan.
void CRenderAhead::RenderChainBlock(int chain) {
  CAudioEngine& engine = m_Engine;
  const int64_t block = m_Chains[chain].next.load(std::memory_order_relaxed);
  const int* strips = engine.m_Groups.Strips(chain);
  const int count = engine.m_Groups.Size(chain);
  RunCommands(block, m_ChainMask[chain]);
  const int solo = engine.GetSolo();
  for (int k = 0; k < count; ++k) engine.m_Flags[strips[k]].muted = engine.MutedInBlock(strips[k], solo);
  engine.RenderStrips(strips, count, engine.m_Batches[chain], true);
  const int slot = CAheadRing::Slot(block);
  for (int k = 0; k < count; ++k) {
    const int j = strips[k];
    CAheadRing::StripBlocks& kept = m_Ring->Strip(j);
    kept.produced[slot] = engine.m_Flags[j].produced;
    if (!engine.m_Flags[j].produced) continue;
    kept.gain[slot] = engine.m_Strips[j].GetGain();
    kept.pan[slot] = engine.m_Strips[j].GetPan();
    std::memcpy(m_Ring->Work(j, block), engine.m_Strips[j].Work(), engine.m_FramesPerBlock * sizeof(int32_t));
  }
  m_Chains[chain].next.store(block + 1, std::memory_order_release);
  m_Chains[chain].held.store(false, std::memory_order_release);
  if (m_MixWait.Sleeping() && Rendered() > m_MixWaitsFor.load(std::memory_order_relaxed)) m_MixWait.Wake();
  if (m_StopAt.load(std::memory_order_relaxed) != kNever) m_ChainWait.Wake();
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

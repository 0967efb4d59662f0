#pragma once
#include <atomic>
#include <cstdint>

#include "audio/AheadRing.h"
#include "audio/BlockCommand.h"
#include "audio/PoolTrial.h"
#include "audio/WaitPoint.h"

class CAudioEngine;
struct WaveHeader;

// An offline render's strips rendered ahead of the mix (see
// CAudioEngine::SetRenderAhead). The mixing thread takes each block's
// sequencer tick, keeps what it told the channels, hands the block back to
// the device unmixed and adds up the blocks the pool has rendered before the
// device plays them, 31 writes later. The strips render in chains (those
// that share state all in one chain, in channel order; the others a few to a
// chain), each chain block after block, doing each block's commands just
// before it renders the block: the samples of block-by-block mixing. Any
// thread renders the next block of any chain no other thread holds, the
// chain furthest behind first, so a thread the system has set aside holds
// up one chain, not a share of the strips fixed in advance; the mixing
// thread too, while it waits for a block.
class CRenderAhead {
public:
  explicit CRenderAhead(CAudioEngine& engine) : m_Engine(engine) {}
  ~CRenderAhead() { Free(); }
  CRenderAhead(const CRenderAhead&) = delete;
  CRenderAhead& operator=(const CRenderAhead&) = delete;

  // By the engine's Start and its release; without the memory it never starts.
  void Allocate(unsigned framesPerBlock);
  void Free();

  // On the mixing thread. Start holds g_AudioLock until Stop, which first
  // renders and adds up every block taken.
  void Start();
  void Stop();
  bool IsOn() const { return m_On; }
  // Keeps a command for the block whose tick runs.
  void Defer(const BlockCommand& command);
  // The engine's Refill while on.
  void Take(WaveHeader* header);

private:
  // The pool's threads render the chains from block `first` on, planned
  // anew; StopChains lets them finish the blocks taken and waits.
  void StartChains(int64_t first);
  void StopChains();
  // The oldest block some chain has not yet rendered.
  int64_t Rendered() const;
  void AddUpThrough(int64_t block);
  void AddUpBlock(int64_t block);
  // Adds up every block taken and does the commands the block being taken
  // has had so far; the ring starts afresh.
  void Flush();
  // Block `block`'s commands for the strips in the mask, in their order.
  void RunCommands(int64_t block, uint32_t strips);
  // A command done now, as the sequencer would have done it.
  void RunCommand(const BlockCommand& command);
  static void HelpJob(void* context, int helper);
  void Help(int helper);
  // The chain whose next block this thread now holds (the one furthest
  // behind, `from` first among equals), or -1 when none is free and due.
  int ClaimChain(int from);
  int FurthestBehind(int from, int64_t by) const;
  // Once the chains stop, true when every chain no thread holds is done.
  bool Finished() const;
  // Renders the held chain's next block and lets the chain go.
  void RenderChainBlock(int chain);

  CAudioEngine& m_Engine;
  CAheadRing* m_Ring = nullptr;
  bool m_On = false;
  bool m_Running = false;  // the pool is on the chains' job
  bool m_Posted = false;   // the helpers are on the job
  CPoolTrial m_Trial;
  int m_Threads = 1;         // in this stretch of the trial, this one's included
  int64_t m_StretchEnd = 0;  // the block before which the next stretch starts
  bool m_Replan = false;
  uint32_t m_Controlled = 0;  // strips whose instrument took values that may make it share
  std::atomic<int64_t> m_StopAt{0};
  int m_ChainCount = 0;
  uint32_t m_ChainMask[CAheadRing::kMaxStrips] = {};
  int64_t m_PollNs = 0;  // about a block's work: how long a thread polls before it sleeps
  struct alignas(64) Chain {
    std::atomic<int64_t> next{0};  // blocks before this one rendered
    std::atomic<bool> held{false};
  };
  Chain m_Chains[CAheadRing::kMaxStrips];
  CWaitPoint m_ChainWait;  // for a chain to be free and due
  CWaitPoint m_MixWait;    // for a block to be rendered
  std::atomic<int64_t> m_MixWaitsFor{0};  // the block the mixing thread waits for
};

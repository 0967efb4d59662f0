#pragma once
#include <atomic>
#include <cstdint>

#include "audio/AheadRing.h"
#include "audio/BlockCommand.h"

class CAudioEngine;
struct WaveHeader;

// An offline render's strips rendered ahead of the mix (see
// CAudioEngine::SetRenderAhead). The mixing thread takes each block's
// sequencer tick, keeps what it told the channels, hands the block back to
// the device unmixed and adds up the blocks the pool has rendered before the
// device plays them, 31 writes later. The pool's threads render the strips
// in groups (those that share state in group 0, in channel order), each
// group block after block at its own pace, doing each block's commands just
// before it renders the block: the samples of block-by-block mixing.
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
  // The pool's threads render the strips in groups from block `first` on,
  // planned anew; StopGroups lets them finish the blocks taken and waits.
  void StartGroups(int64_t first);
  void StopGroups();
  // The oldest block all groups have not yet rendered.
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
  static void RenderJob(void* context, int group);
  void RenderGroup(int group);

  CAudioEngine& m_Engine;
  CAheadRing* m_Ring = nullptr;
  bool m_On = false;
  bool m_Running = false;  // the pool is on the groups' job
  int64_t m_First = 0;     // the block the running groups started at
  int64_t m_PlanAt = 0;    // the block before which the groups are planned anew
  bool m_Replan = false;
  uint32_t m_Controlled = 0;  // strips whose instrument took values that may make it share
  std::atomic<int64_t> m_StopAt{0};
  struct alignas(64) GroupProgress {
    std::atomic<int64_t> done{0};  // blocks before this one rendered
  };
  GroupProgress m_Progress[CAheadRing::kMaxStrips];
};

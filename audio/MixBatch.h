#pragma once
#include <cstdint>

#include "audio/BlockCommands.h"

struct WaveHeader;

// Blocks an offline render mixes together (see CAudioEngine::SetBatching):
// the device headers they go into, what the sequencer told the channels for
// each, and what each strip made of each, kept until the blocks are added up.
struct MixBatch {
  static constexpr int kMaxBlocks = CBlockCommands::kMaxBlocks;
  static constexpr int kMaxStrips = 16;

  void Reset() {
    commands.Reset();
    blocks = 0;
  }
  // Strip `strip`'s copy of block `block`, `frames` long.
  int32_t* Work(int strip, int block, unsigned frames) const {
    return work + (static_cast<size_t>(strip) * kMaxBlocks + static_cast<size_t>(block)) * frames;
  }

  CBlockCommands commands;
  WaveHeader* headers[kMaxBlocks] = {};
  int blocks = 0;
  int32_t* work = nullptr;  // kMaxStrips x kMaxBlocks blocks, owned by the engine
  struct alignas(64) StripBlocks {
    int gain[kMaxBlocks];
    int pan[kMaxBlocks];
    bool produced[kMaxBlocks];
  };
  StripBlocks strips[kMaxStrips] = {};
  int solo = 0;
  int stem = -1;
};

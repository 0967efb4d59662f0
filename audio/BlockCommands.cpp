/*
 * Packs the commands of all blocks into one array and marks only where each block's range starts,
 * so Reset just zeroes the counts.
 */
#include "audio/BlockCommands.h"

void CBlockCommands::Reset() {
  m_Blocks = 0;
  m_Count = 0;
  m_Controlled = 0;
}

// Skipped blocks get empty ranges: two commands for block 0, then one for block 3, give starts 0,
// 2, 2, 2.
bool CBlockCommands::Add(int block, const BlockCommand& command) {
  if (block < 0 || block >= kMaxBlocks || block < m_Blocks - 1 || m_Count >= kCapacity) return false;
  while (m_Blocks <= block) m_Start[m_Blocks++] = m_Count;
  m_Commands[m_Count++] = command;
  if (command.kind == BlockCommand::kControlInstrument || command.kind == BlockCommand::kControlEffect)
    m_Controlled |= 1u << (command.channel & 31);
  return true;
}

// Blocks not yet given start at the end, so their range is empty.
int CBlockCommands::Start(int block) const {
  if (block < 0) return 0;
  return block < m_Blocks ? m_Start[block] : m_Count;
}

const BlockCommand* CBlockCommands::First(int block) const { return m_Commands + Start(block); }

const BlockCommand* CBlockCommands::Last(int block) const { return m_Commands + Start(block + 1); }

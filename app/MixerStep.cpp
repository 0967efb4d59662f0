/*
 * Turns the mixer's state into an undo step by saving it to a byte chunk and loading that chunk
 * back. The caller captures the state before its change and builds the step after it, because the
 * constructor takes the second capture itself; undo and redo then load one chunk or the other.
 */
#include "app/MixerStep.h"

#include <cstdio>
#include <cstdlib>

#include "audio/AudioEngine.h"

std::vector<uint8_t> CMixerStep::Capture(CAudioEngine& engine) {
  std::vector<uint8_t> chunk;
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (!stream) return chunk;
  const bool saved = engine.SaveMixer(stream);
  // The stream is closed before the buffer is read: open_memstream settles the pointer and the
  // size only at a flush or a close.
  std::fclose(stream);
  if (saved && buffer) chunk.assign(buffer, buffer + size);
  std::free(buffer);
  return chunk;
}

CMixerStep::CMixerStep(std::string name, CAudioEngine& engine, std::vector<uint8_t> before)
    : CEditStep(std::move(name)), m_Engine(engine), m_Before(std::move(before)), m_After(Capture(engine)) {}

// The chunk's tag is the song reader's to take: the engine reads what follows.
bool CMixerStep::Restore(const std::vector<uint8_t>& chunk) {
  // An empty chunk, as a failed capture returns, or a lone tag byte holds no mixer state, so the
  // step fails before it reaches the engine.
  if (chunk.size() < 2) return false;
  FILE* stream = fmemopen(const_cast<uint8_t*>(chunk.data()) + 1, chunk.size() - 1, "rb");
  if (!stream) return false;
  const bool loaded = m_Engine.LoadMixer(stream);
  std::fclose(stream);
  return loaded;
}

bool CMixerStep::Undo(EditTarget&) { return Restore(m_Before); }

bool CMixerStep::Redo(EditTarget&) { return Restore(m_After); }

size_t CMixerStep::Bytes() const { return sizeof *this + Name().capacity() + m_Before.capacity() + m_After.capacity(); }

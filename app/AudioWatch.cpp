/*
 * Compares the engine's drop-out count with the one kept at the last update and reports a rise
 * only when the transport ran at both updates.
 */
#include "app/AudioWatch.h"

#include "app/StatusMessage.h"
#include "audio/AudioEngine.h"
#include "sequencer/Transport.h"

namespace {
constexpr uint32_t kDropOutStatusMs = 1500;
}  // namespace

void CAudioWatch::Reset() { m_SeenDropOuts = g_Engine.DropOutCount(); }

void CAudioWatch::Update() {
  const uint64_t dropOuts = g_Engine.DropOutCount();
  const bool running = g_Transport.m_Running;
  if (dropOuts > m_SeenDropOuts && running && m_WasRunning)
    ShowStatus("Audio Drop-Out", kStatusCentred, kStatusY, 0, kDropOutStatusMs);
  m_SeenDropOuts = dropOuts;
  m_WasRunning = running;
}

/*
 * Turns SIGTERM, SIGHUP and SIGINT into lock-free words that the main loop polls. The handler
 * stores the signal's number and raises one of two flags; a Take function clears its flag in the
 * step that reads it, a Pending function leaves it up. Install and remove are a pair that share
 * the saved actions.
 */
#include "platform/TerminationSignal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<int> s_Signal{0};
std::atomic<bool> s_Termination{false};
std::atomic<bool> s_Interrupt{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free words");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs lock-free flags");

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction s_Previous[kSignalCount];
bool s_Installed = false;

void OnSignal(int signal) {
  // The number goes in before the flag's release store, so a loop that sees the flag raised by the
  // handler also finds the number.
  s_Signal.store(signal, std::memory_order_relaxed);
  if (signal == SIGINT) s_Interrupt.store(true, std::memory_order_release);
  else s_Termination.store(true, std::memory_order_release);
}
}  // namespace

void InstallTerminationFlag() {
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // Only the first install saves the old actions. A second one would find OnSignal in place and
    // save that, and the originals could no longer be restored.
    sigaction(kSignals[i], &action, s_Installed ? nullptr : &s_Previous[i]);
  }
  s_Installed = true;
  // A request from an earlier run in the same process (tests) is not this run's.
  s_Termination.store(false);
  s_Interrupt.store(false);
}

void RemoveTerminationFlag() {
  if (!s_Installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &s_Previous[i], nullptr);
  s_Installed = false;
}

// Two signals that arrive before one call count as one request.
bool TakeTerminationRequest() { return s_Termination.exchange(false, std::memory_order_acq_rel); }

bool TerminationPending() { return s_Termination.load(std::memory_order_acquire); }

void RequestTermination() { s_Termination.store(true, std::memory_order_release); }

int TerminationSignal() { return s_Signal.load(std::memory_order_relaxed); }

bool TakeInterruptRequest() { return s_Interrupt.exchange(false, std::memory_order_acq_rel); }

bool InterruptPending() { return s_Interrupt.load(std::memory_order_acquire); }

bool StartedFromTerminal() { return isatty(STDIN_FILENO) == 1; }

/*
 * The handler stores the signal number and raises a flag, both lock-free atomics; the main loop
 * polls and clears the flag.
 */
#include "platform/TerminationSignal.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace {
std::atomic<int> s_Signal{0};
std::atomic<bool> s_Pending{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free words");

void OnTermination(int signal) {
  s_Signal.store(signal, std::memory_order_relaxed);
  // Release pairs with the acquire in TakeTerminationRequest: whoever sees the flag also sees the
  // number stored before it.
  s_Pending.store(true, std::memory_order_release);
}
}  // namespace

void InstallTerminationFlag() {
  for (int signal : {SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = &OnTermination;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

bool TakeTerminationRequest() { return s_Pending.exchange(false, std::memory_order_acq_rel); }

int TerminationSignal() { return s_Signal.load(std::memory_order_relaxed); }

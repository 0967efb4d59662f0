#include "platform/TempFileRegistry.h"

#include <cerrno>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// A slot's state: free, being filled or emptied, or holding a path the
// handler may delete. The handler reads only slots in the last state, so it
// never sees half a path.
enum SlotState : int { kFree = 0, kBusy = 1, kReady = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[CTempFileRegistry::kMaxPathBytes];
};

Slot g_Slots[CTempFileRegistry::kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slot states");

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signal) {
  // The interrupted code may still look at errno; the deletions must not change it.
  const int savedErrno = errno;
  CTempFileRegistry::DeleteAll();
  // End the way the signal would have ended the program without us.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  errno = savedErrno;
  raise(signal);
}

void InstallHandlers() {
  for (int signal : kSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    const bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
    if (!isDefault) continue;  // ignored, or somebody else's orderly handling
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int CTempFileRegistry::Add(const char* path) {
  if (!path || std::strlen(path) >= static_cast<size_t>(kMaxPathBytes)) return -1;
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_Slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
    std::strcpy(g_Slots[i].path, path);
    g_Slots[i].state.store(kReady);
    return i;
  }
  return -1;
}

void CTempFileRegistry::Remove(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_Slots[slot].state.store(kBusy);
  g_Slots[slot].path[0] = '\0';
  g_Slots[slot].state.store(kFree);
}

void CTempFileRegistry::DeleteAll() {
  for (Slot& slot : g_Slots)
    if (slot.state.load() == kReady) unlink(slot.path);
  // Then the folders, which the files above may have emptied.
  for (Slot& slot : g_Slots)
    if (slot.state.load() == kReady) rmdir(slot.path);
}

int CTempFileRegistry::Count() {
  int count = 0;
  for (const Slot& slot : g_Slots) count += slot.state.load() == kReady ? 1 : 0;
  return count;
}

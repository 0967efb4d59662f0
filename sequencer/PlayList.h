#pragma once
#include <atomic>
#include <thread>

#include "sequencer/EventList.h"

// The event list the mixing thread plays, kept apart from the one the main
// thread builds: two lists change hands through atomic pointers, so a
// rebuild never touches the list a sequencer tick is reading, and the
// exchange itself neither allocates nor waits.
//
// At any time one list is the mixing thread's (current) and the other is
// either published and not yet taken (pending), handed back (spare), or in
// the main thread's hands between TakeSpare and Publish.
class CPlayList {
public:
  CPlayList() : m_Current(&m_Lists[0]), m_Spare(&m_Lists[1]) {}
  CPlayList(const CPlayList&) = delete;
  CPlayList& operator=(const CPlayList&) = delete;

  // Main thread: a list the mixing thread does not read; a published list
  // that has not been taken yet is taken back. Never null: when both words
  // are empty the mixing thread is inside Adopt, between taking the published
  // list and handing back its old one, and the wait lasts only until that
  // store (the mixing thread holds no lock there).
  CEventList* TakeSpare() {
    for (;;) {
      if (CEventList* pending = m_Pending.exchange(nullptr, std::memory_order_acq_rel)) return pending;
      if (CEventList* spare = m_Spare.exchange(nullptr, std::memory_order_acquire)) return spare;
      std::this_thread::yield();
    }
  }
  // Main thread: hands a filled list to the mixing thread.
  void Publish(CEventList* list) { m_Pending.store(list, std::memory_order_release); }

  // Mixing thread: takes a published list, if any, and hands the old one
  // back. True when the current list changed.
  bool Adopt() {
    CEventList* pending = m_Pending.exchange(nullptr, std::memory_order_acquire);
    if (!pending) return false;
    CEventList* old = m_Current;
    m_Current = pending;
    m_Spare.store(old, std::memory_order_release);
    return true;
  }
  // Mixing thread: the list being played.
  CEventList* Current() const { return m_Current; }

private:
  CEventList m_Lists[2];
  CEventList* m_Current;  // the mixing thread's own
  std::atomic<CEventList*> m_Spare;
  std::atomic<CEventList*> m_Pending{nullptr};
};

#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// A bounded queue that any number of threads may push to and pop from
// without a lock and without ever waiting on each other: each slot carries a
// sequence number that says whether it is free for the next push or holds
// the value for the next pop. A push into a full queue fails (the value is
// dropped) rather than waiting, which is what a real-time reader needs.
// Capacity must be a power of two; nothing allocates after construction.
template <typename T, size_t Capacity>
class CLockFreeQueue {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
  CLockFreeQueue() {
    for (size_t i = 0; i < Capacity; ++i) m_Slots[i].sequence.store(i, std::memory_order_relaxed);
  }
  CLockFreeQueue(const CLockFreeQueue&) = delete;
  CLockFreeQueue& operator=(const CLockFreeQueue&) = delete;

  // False when the queue is full.
  bool Push(const T& value) {
    size_t position = m_Tail.load(std::memory_order_relaxed);
    for (;;) {
      Slot& slot = m_Slots[position & kMask];
      size_t sequence = slot.sequence.load(std::memory_order_acquire);
      intptr_t difference = static_cast<intptr_t>(sequence) - static_cast<intptr_t>(position);
      if (difference == 0) {
        if (m_Tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
          slot.value = value;
          slot.sequence.store(position + 1, std::memory_order_release);
          return true;
        }
      } else if (difference < 0) {
        return false;
      } else {
        position = m_Tail.load(std::memory_order_relaxed);
      }
    }
  }

  // False when the queue is empty.
  bool Pop(T* value) {
    size_t position = m_Head.load(std::memory_order_relaxed);
    for (;;) {
      Slot& slot = m_Slots[position & kMask];
      size_t sequence = slot.sequence.load(std::memory_order_acquire);
      intptr_t difference = static_cast<intptr_t>(sequence) - static_cast<intptr_t>(position + 1);
      if (difference == 0) {
        if (m_Head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
          *value = slot.value;
          slot.sequence.store(position + Capacity, std::memory_order_release);
          return true;
        }
      } else if (difference < 0) {
        return false;
      } else {
        position = m_Head.load(std::memory_order_relaxed);
      }
    }
  }

private:
  static constexpr size_t kMask = Capacity - 1;
  struct Slot {
    std::atomic<size_t> sequence{0};
    T value{};
  };
  Slot m_Slots[Capacity];
  alignas(64) std::atomic<size_t> m_Tail{0};
  alignas(64) std::atomic<size_t> m_Head{0};
};

#pragma once
#include <atomic>

// A word shared between the main thread and the mixing thread that needs no
// ordering with anything else: every access is a relaxed atomic, so a reader
// sees either the old or the new value and the next tick picks up changes.
template <typename T>
class RelaxedAtomic {
public:
  RelaxedAtomic(T value = T()) : m_Value(value) {}
  // Copying a shared word copies its current value.
  RelaxedAtomic(const RelaxedAtomic& other) : m_Value(other.load()) {}
  RelaxedAtomic& operator=(const RelaxedAtomic& other) {
    store(other.load());
    return *this;
  }

  T load() const { return m_Value.load(std::memory_order_relaxed); }
  void store(T value) { m_Value.store(value, std::memory_order_relaxed); }
  operator T() const { return load(); }
  RelaxedAtomic& operator=(T value) {
    store(value);
    return *this;
  }
  T exchange(T value) { return m_Value.exchange(value, std::memory_order_relaxed); }
  T fetch_or(T bits) { return m_Value.fetch_or(bits, std::memory_order_relaxed); }
  T fetch_and(T bits) { return m_Value.fetch_and(bits, std::memory_order_relaxed); }

private:
  std::atomic<T> m_Value;
};

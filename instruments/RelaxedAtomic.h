#pragma once
#include <atomic>

// A plain setting shared by the main thread (which writes it) and the mixing
// thread (which reads it at its next block): an atomic word with relaxed
// order that reads and writes like the value itself.
template <typename T>
class Relaxed {
public:
  Relaxed() : m_Value(T{}) {}
  Relaxed(T value) : m_Value(value) {}  // NOLINT: implicit like the value
  Relaxed(const Relaxed& other) : m_Value(other.Get()) {}
  Relaxed& operator=(const Relaxed& other) {
    Set(other.Get());
    return *this;
  }
  Relaxed& operator=(T value) {
    Set(value);
    return *this;
  }
  operator T() const { return Get(); }  // NOLINT
  T Get() const { return m_Value.load(std::memory_order_relaxed); }
  void Set(T value) { m_Value.store(value, std::memory_order_relaxed); }

private:
  std::atomic<T> m_Value;
};

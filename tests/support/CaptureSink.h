#pragma once
// Collects what the null output device plays, for tests that listen to the engine.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CCaptureSink {
public:
  // The device's sink: pass with the capture as its context.
  static void Sink(void* context, const int16_t* data, uint32_t count) {
    auto* self = static_cast<CCaptureSink*>(context);
    std::lock_guard<std::mutex> guard(self->m_Mutex);
    self->m_Samples.insert(self->m_Samples.end(), data, data + count);
    self->m_Grown.notify_all();
  }
  // The first `count` samples, once that many were played (or after 30 s).
  std::vector<int16_t> First(size_t count) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Grown.wait_for(lock, std::chrono::seconds(30), [&] { return m_Samples.size() >= count; });
    return std::vector<int16_t>(m_Samples.begin(), m_Samples.begin() + std::min(count, m_Samples.size()));
  }

  // How many samples were played so far.
  size_t Count() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Samples.size();
  }
  // `count` samples from `from` on, once they were played (or after the timeout).
  std::vector<int16_t> Range(size_t from, size_t count, int timeoutMs = 30000) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Grown.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_Samples.size() >= from + count; });
    size_t begin = std::min(from, m_Samples.size());
    size_t end = std::min(from + count, m_Samples.size());
    return std::vector<int16_t>(m_Samples.begin() + begin, m_Samples.begin() + end);
  }

private:
  std::mutex m_Mutex;
  std::condition_variable m_Grown;
  std::vector<int16_t> m_Samples;
};

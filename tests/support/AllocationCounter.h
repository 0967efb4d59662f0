#pragma once
// Counts the allocations of the threads that ask for it. Include it in exactly
// one file of a test executable: it replaces the global allocation operators.
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
// The replaced operators pair malloc with free; GCC cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Allocations made while the allocating thread's t_CountAllocations was set.
inline std::atomic<long> g_Allocations{0};
// Constant-initialised, so reading it never allocates.
inline thread_local bool t_CountAllocations = false;

namespace allocation_counter {
inline void* Counted(size_t size) {
  if (t_CountAllocations) g_Allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
inline void* CountedOrThrow(size_t size) {
  void* p = Counted(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace allocation_counter

// Every plain form is replaced, so that no allocation escapes the count and
// every release matches its allocation.
void* operator new(size_t size) { return allocation_counter::CountedOrThrow(size); }
void* operator new[](size_t size) { return allocation_counter::CountedOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocation_counter::Counted(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocation_counter::Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

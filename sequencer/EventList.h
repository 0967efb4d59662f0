#pragma once
#include <cstdint>
#include <vector>

#include "sequencer/EventRecord.h"

// The song's events in time order, as the mixing thread plays them: record
// storage, an array of pointers to the records in time order, and a cursor
// at the next event to deliver. Building (Add, Sort) happens on the main
// thread; Seek and TakeDue on whichever thread owns the list at the time.
class CEventList {
public:
  static constexpr int kInitialCapacity = 10000;
  static constexpr int kGrowth = 10000;

  CEventList() = default;
  ~CEventList();
  CEventList(const CEventList&) = delete;
  CEventList& operator=(const CEventList&) = delete;

  // Allocates room for `capacity` events; false (and the list unchanged) when
  // the memory cannot be had.
  bool Allocate(int capacity);
  // Makes sure `total` events fit without growing again.
  bool Reserve(int total);
  // Empties the list and rewinds the cursor; the memory is kept.
  void Clear();
  // Appends an event, growing the list to count + kGrowth when it is full;
  // false when it cannot grow.
  bool Add(uint8_t type, uint8_t track, uint16_t data1, uint16_t data2, uint32_t time);
  // Orders the events by time, keeping the order of addition among equal times.
  void Sort();

  // Cursor = the first event whose time is not below `ticks` (the count when none is).
  void Seek(int64_t ticks);
  // The events from the cursor whose time is below `ticks`; the cursor moves past them.
  int TakeDue(int64_t ticks, const EventRecord* const** first);
  // The time up to which events have been delivered (the last Seek or TakeDue).
  int64_t DeliveredTo() const { return m_DeliveredTo; }

  int Count() const { return m_Count; }
  int Capacity() const { return m_Capacity; }
  int Cursor() const { return m_Cursor; }
  // The i-th event in time order.
  const EventRecord* At(int i) const { return m_Order[i]; }

  // Exchanges the contents (and memory) of two lists without copying.
  void Swap(CEventList& other);

private:
  bool Grow(int capacity);
  static constexpr int kRadixBits = 11;
  static constexpr int kRadixSize = 1 << kRadixBits;

  EventRecord* m_Records = nullptr;   // storage, in order of addition
  EventRecord** m_Order = nullptr;    // pointers into m_Records, in time order after Sort
  int m_Count = 0;
  int m_Capacity = 0;
  int64_t m_DeliveredTo = 0;          // ticks
  int m_Cursor = 0;
  // Sort's second buffer, kept for the next build (main thread only; not exchanged by Swap).
  std::vector<EventRecord*> m_Scratch;
};

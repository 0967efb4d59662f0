/*
 * Keeps a song's events as records in the order they were added, plus an array of pointers to them
 * that is put in time order, so sorting moves pointers and not records. A list is filled with Add,
 * ordered with Sort, placed with Seek and then read slice by slice through TakeDue; the last two
 * rely on the order Sort leaves. Both arrays share one capacity and grow together, and a failed
 * growth leaves the list as it was.
 */
#include "sequencer/EventList.h"

#include <algorithm>
#include <new>
#include <utility>

CEventList::~CEventList() {
  delete[] m_Records;
  delete[] m_Order;
}

bool CEventList::Grow(int capacity) {
  if (capacity <= m_Capacity) return true;
  EventRecord* records = new (std::nothrow) EventRecord[capacity];
  EventRecord** order = new (std::nothrow) EventRecord*[capacity];
  if (!records || !order) {
    delete[] records;
    delete[] order;
    return false;
  }
  std::copy(m_Records, m_Records + m_Count, records);
  // The pointers aim into the old block, so each is turned into an index and rebased onto the new
  // one before the old block is freed.
  for (int i = 0; i < m_Count; ++i) order[i] = records + (m_Order[i] - m_Records);
  delete[] m_Records;
  delete[] m_Order;
  m_Records = records;
  m_Order = order;
  m_Capacity = capacity;
  return true;
}

bool CEventList::Allocate(int capacity) { return Grow(capacity); }

bool CEventList::Reserve(int total) {
  if (total <= m_Capacity) return true;
  // Whole growth steps, as repeated growth would have reached.
  int64_t steps = (static_cast<int64_t>(total) - m_Count + kGrowth - 1) / kGrowth;
  // An empty list asked for 25000 events takes three steps and gets room for 30000.
  int64_t capacity = m_Count + steps * kGrowth;
  if (capacity > INT32_MAX) return false;
  return Grow(static_cast<int>(capacity));
}

void CEventList::Clear() {
  m_Count = 0;
  m_Cursor = 0;
  m_DeliveredTo = 0;
}

bool CEventList::Add(uint8_t type, uint8_t track, uint16_t data1, uint16_t data2, uint32_t time) {
  if (m_Count == m_Capacity) {
    if (m_Capacity > INT32_MAX - kGrowth || !Grow(m_Count + kGrowth)) return false;
  }
  EventRecord* record = m_Records + m_Count;
  *record = EventRecord{type, track, data1, data2, time};
  m_Order[m_Count] = record;
  ++m_Count;
  return true;
}

void CEventList::Sort() {
  // Songs are mostly built in order already; a stable sort gives the same
  // result as inserting each event after the last one not later than it.
  auto earlier = [](const EventRecord* a, const EventRecord* b) { return a->time < b->time; };
  if (std::is_sorted(m_Order, m_Order + m_Count, earlier)) return;
  uint32_t latest = 0;
  for (int i = 0; i < m_Count; ++i) latest = std::max(latest, m_Order[i]->time);
  // A least-significant-digit radix sort is stable, and a whole song is
  // rebuilt after every edit: it takes a few passes over the list where a
  // comparison sort takes twenty.
  if (m_Scratch.size() < static_cast<size_t>(m_Count)) m_Scratch.resize(static_cast<size_t>(m_Count));
  EventRecord** from = m_Order;
  EventRecord** to = m_Scratch.data();
  // Stops once no digit of the latest time is left: 5000 takes two passes, since 5000 >> 11 is 2
  // and 5000 >> 22 is 0.
  for (int shift = 0; shift < 32 && (latest >> shift) != 0; shift += kRadixBits) {
    uint32_t counts[kRadixSize + 1] = {};
    for (int i = 0; i < m_Count; ++i) ++counts[((from[i]->time >> shift) & (kRadixSize - 1)) + 1];
    // The counts sit one place up, so after this sum counts[d] is the first target slot for digit
    // d.
    for (int d = 0; d < kRadixSize; ++d) counts[d + 1] += counts[d];
    for (int i = 0; i < m_Count; ++i) to[counts[(from[i]->time >> shift) & (kRadixSize - 1)]++] = from[i];
    std::swap(from, to);
  }
  // After an odd number of passes the result lies in the scratch buffer.
  if (from != m_Order) std::copy(from, from + m_Count, m_Order);
}

void CEventList::Seek(int64_t ticks) {
  auto below = [](const EventRecord* event, int64_t t) { return static_cast<int64_t>(event->time) < t; };
  m_Cursor = static_cast<int>(std::lower_bound(m_Order, m_Order + m_Count, ticks, below) - m_Order);
  m_DeliveredTo = ticks;
}

// The slice handed out points into m_Order itself, so it holds only until the list is next grown,
// sorted or destroyed.
int CEventList::TakeDue(int64_t ticks, const EventRecord* const** first) {
  int start = m_Cursor;
  int end = start;
  while (end < m_Count && static_cast<int64_t>(m_Order[end]->time) < ticks) ++end;
  *first = m_Order + start;
  m_Cursor = end;
  if (ticks > m_DeliveredTo) m_DeliveredTo = ticks;
  return end - start;
}

void CEventList::Swap(CEventList& other) {
  std::swap(m_Records, other.m_Records);
  std::swap(m_Order, other.m_Order);
  std::swap(m_Count, other.m_Count);
  std::swap(m_Capacity, other.m_Capacity);
  std::swap(m_DeliveredTo, other.m_DeliveredTo);
  std::swap(m_Cursor, other.m_Cursor);
}

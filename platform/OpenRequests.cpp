#include "platform/OpenRequests.h"

#include <deque>
#include <mutex>

namespace {
std::mutex g_Mutex;
std::deque<OpenRequest> g_Waiting;
}  // namespace

bool PostOpenRequest(ThreadId thread, const std::string& path, OpenSource source) {
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (g_Waiting.size() >= static_cast<size_t>(kMaxOpenRequests)) return false;
    g_Waiting.push_back(OpenRequest{path, source});
  }
  // A full message queue still leaves the file waiting for the next announcement.
  PostThreadMessage(thread, MSG_OPEN_FILE, 0, 0);
  return true;
}

bool TakeOpenRequest(OpenRequest* request) {
  std::lock_guard<std::mutex> lock(g_Mutex);
  if (g_Waiting.empty()) return false;
  *request = std::move(g_Waiting.front());
  g_Waiting.pop_front();
  return true;
}

#pragma once
#include <string>

#include "platform/MessageQueue.h"

// Files that reach the program from outside while it runs: dropped on its
// window, or handed over by a second start (`quavrion FILE` while a copy
// runs). Each is queued with where it came from and announced to the main
// thread with MSG_OPEN_FILE, which takes them out in order.
constexpr uint32_t MSG_OPEN_FILE = 1125;

enum class OpenSource { Dropped, Handover };

struct OpenRequest {
  std::string path;
  OpenSource source = OpenSource::Dropped;
};

// Queues the file and posts MSG_OPEN_FILE to `thread`. False (nothing
// queued) when the queue already holds kMaxOpenRequests files.
constexpr int kMaxOpenRequests = 16;
bool PostOpenRequest(ThreadId thread, const std::string& path, OpenSource source);
// The oldest file waiting; false when none is.
bool TakeOpenRequest(OpenRequest* request);

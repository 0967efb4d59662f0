#pragma once
#include <cstdint>

// A piece of work another thread hands to the studio's own thread, posted as
// MSG_STUDIO_CALL with the call's address as lParam: the studio runs it in
// turn with its other messages, also while a popup or dialog is open. The
// test harness reads and changes the studio's state this way without racing
// it; the poster keeps the call alive until it has run.
constexpr uint32_t MSG_STUDIO_CALL = 1300;

struct StudioCall {
  void (*function)(void* context) = nullptr;
  void* context = nullptr;
  void Run() {
    if (function) function(context);
  }
};

#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Window.h"

// A window without a display: presented frames are kept in memory and input
// is injected. Any thread may inject; like a real window's events, the
// injections take effect in the next Pump on the window's own thread (the
// messages, the held-key state, the focus listener).
class CHeadlessWindow : public CWindow {
public:
  bool Create(const char* title) override;
  void Destroy() override;
  bool IsOpen() const override { return m_Open.load(std::memory_order_relaxed); }
  void Present(const uint16_t* pixels, int pitchInPixels) override;
  void Pump() override;
  void BringToFront() override;
  void SetTitle(const char* title) override;
  void ShowMessage(const char*, const char*) override {}  // recorded by ShowMessageBox

  // Makes the next Create fail as if no display were there.
  void SetCreateFails(bool fails) { m_CreateFails = fails; }

  void InjectKey(int vk, bool down);
  // Typed text in UTF-8, as a keyboard of any layout delivers it.
  void InjectText(const char* utf8);
  // message: MSG_STYLUS_DOWN, MSG_STYLUS_MOVE or MSG_STYLUS_UP; portrait pixels.
  void InjectStylus(uint32_t message, int x, int y);
  // Whole wheel steps, positive away from the user, with the pointer at x, y.
  void InjectWheel(int steps, int x = 0, int y = 0);
  // The system's repeat of a held key.
  void InjectKeyRepeat(int vk);
  void InjectHover(int x, int y);
  void InjectRightDown(int x, int y);
  // Two clicks in quick succession: down, up, down, double, up.
  void InjectDoubleClick(int x, int y);
  void ToggleFullScreen() override { m_FullScreen = !m_FullScreen; }
  bool IsFullScreen() const override { return m_FullScreen; }
  void InjectFocus(bool active);
  void InjectClose();
  // A file dropped on the window.
  void InjectDrop(const char* path);

  // The last frame presented (kScreenWidth x kScreenHeight, row by row).
  std::vector<uint16_t> Frame() const;
  int PresentCount() const { return m_Presents.load(std::memory_order_relaxed); }
  int FrontRequests() const { return m_FrontRequests.load(std::memory_order_relaxed); }
  std::string Title() const;

private:
  enum class Kind { Key, KeyRepeat, Text, Stylus, Wheel, Hover, RightDown, Focus, Close, Drop };
  struct Injection {
    Kind kind;
    uint32_t message;
    int a;
    int b;
    std::string text;
  };
  void Inject(const Injection& injection);

  std::mutex m_InjectMutex;
  std::vector<Injection> m_Pending;
  bool m_CreateFails = false;
  std::atomic<bool> m_FullScreen{false};
  std::atomic<bool> m_Open{false};
  std::string m_Title;
  mutable std::mutex m_FrameMutex;
  std::vector<uint16_t> m_Frame;
  std::atomic<int> m_Presents{0};
  std::atomic<int> m_FrontRequests{0};
};

#pragma once
#include <cstdint>
#include <vector>

class CWindow;

// What OpenDisplay asks for: orientation 0 portrait (4 any) and buffer mode
// 1 (draw into the device's buffer when it is ordinary memory) or 2 (always a
// separate buffer). Open copies the resulting properties back.
struct DisplayRequest {
  int orientation = 0;
  int bufferMode = 1;
  int width = 0;
  int height = 0;
  int bufferKind = 0;  // 2: ordinary memory
};

// A drawing buffer: stride in bytes.
struct DisplayBuffer {
  int width = 0;
  int height = 0;
  int stride = 0;
  uint16_t* pixels = nullptr;
};

// The display: a 240 x 320 16-bit 5-6-5 drawing buffer that keeps its
// contents between frames, presented through the program's window. Frames
// stop while the window has lost the focus (suspended) and start again when
// it comes back.
class CDisplay {
public:
  // None when there is no open window.
  static CDisplay* Create(CWindow* window, DisplayRequest* request);
  ~CDisplay();
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  // Begins a frame; false while suspended.
  bool IsReady();
  // The buffer of the frame begun by IsReady, or null outside a frame.
  const DisplayBuffer* Buffer() const { return m_InFrame ? &m_Buffer : nullptr; }
  // Presents the frame begun by IsReady (flags are reserved, pass 0).
  void EndDraw(int flags);
  // The part of the screen that changed, clipped and rounded out to even
  // pixels; the whole screen after Create.
  void SetDirtyRect(int left, int top, int right, int bottom);
  void GetDirtyRect(int* left, int* top, int* right, int* bottom) const;
  void Suspend();
  void Resume();
  bool IsActive() const { return m_Active; }

private:
  explicit CDisplay(CWindow* window);
  static void OnFocus(void* context, bool active);

  CWindow* m_Window;
  std::vector<uint16_t> m_Pixels;
  DisplayBuffer m_Buffer;
  bool m_Active = true;
  bool m_InFrame = false;
  int m_DirtyLeft = 0, m_DirtyTop = 0, m_DirtyRight = 0, m_DirtyBottom = 0;
};

// Drives the popup and the drop-down menu through their modal loops on a
// headless window, as a user would: taps, drags, keys, a close request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/Colour.h"
#include "gfx/ScreenSurface.h"
#include "platform/DisplayProperties.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"
#include "platform/MessageQueue.h"
#include "ui/DropDownMenu.h"
#include "ui/MessagePopup.h"
#include "ui/UiResources.h"

namespace {
// Keeps a copy of each presented frame, so a test can count the frames a modal loop drew and look
// at pixels after the loop has returned.
class CRecordingWindow : public CHeadlessWindow {
public:
  void Present(const uint16_t* pixels, int pitchInPixels) override {
    CHeadlessWindow::Present(pixels, pitchInPixels);
    // The base class has to take the pixels first, because Frame() is read back from it here.
    frames.push_back(Frame());
  }
  std::vector<std::vector<uint16_t>> frames;
};

enum class Do { Down, Move, Up, Tap, Key, Close, Quit };
struct Input {
  Do what;
  int a = 0;  // x or key
  int b = 0;  // y
};
Input Down(int x, int y) { return {Do::Down, x, y}; }
Input Move(int x, int y) { return {Do::Move, x, y}; }
Input Up(int x, int y) { return {Do::Up, x, y}; }
Input Tap(int x, int y) { return {Do::Tap, x, y}; }
Input Key(int vk) { return {Do::Key, vk, 0}; }
const Input kClose = {Do::Close};
const Input kQuit = {Do::Quit};

enum class View { Popup, DropDown };
struct Case {
  const char* name;
  View view;
  const char* menu;
  std::vector<Input> inputs;
  int result;
  // Rows count from 1 and include separators, so Paste is row 4 although its id is 3. 0 means no
  // row is lit.
  int highlightedRow = 0;   // drop-down: the row highlighted in the menu's last frame
  int handedOnKeyUp = 0;    // a key whose release reaches the window procedure
};

// Filled by Record, which stands in as the window procedure, and emptied by ShowBackground before
// each case.
std::vector<Message> g_Dispatched;
void Record(void*, const Message& message) { g_Dispatched.push_back(message); }

// Empties the thread's message queue and returns what was in it. It serves both to start from a
// clean queue and to see what a modal loop left behind.
std::vector<Message> Drain() {
  std::vector<Message> messages;
  Message message;
  while (PeekThreadMessage(&message)) messages.push_back(message);
  return messages;
}

class ModalMenusTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A message left over from an earlier test would otherwise be read by the first modal loop as
    // user input.
    Drain();
    QueryDisplayProperties();
    LoadUiFonts();
    ASSERT_TRUE(m_Window.Create(kWindowTitle));
    SetMainWindow(&m_Window);
    SetWindowProcedure(&Record, nullptr);
    ASSERT_TRUE(m_Screen.OpenDisplay(&m_Window));
  }
  void TearDown() override {
    SetWindowProcedure(nullptr, nullptr);
    // The main window pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    SetMainWindow(nullptr);
    Drain();
  }

  // Paints the whole screen in one known colour, then forgets that frame and the dispatched
  // messages, so that frames[0] is the first frame drawn by the menu under test.
  void ShowBackground() {
    ASSERT_TRUE(m_Screen.BeginDraw());
    m_Screen.Clear(kBackground);
    m_Screen.EndDraw();
    m_Window.frames.clear();
    g_Dispatched.clear();
  }
  void Inject(const Input& input) {
    switch (input.what) {
      case Do::Down: m_Window.InjectStylus(MSG_STYLUS_DOWN, input.a, input.b); break;
      case Do::Move: m_Window.InjectStylus(MSG_STYLUS_MOVE, input.a, input.b); break;
      case Do::Up: m_Window.InjectStylus(MSG_STYLUS_UP, input.a, input.b); break;
      // A tap is a press and a release at the same point, queued as two separate messages.
      case Do::Tap:
        m_Window.InjectStylus(MSG_STYLUS_DOWN, input.a, input.b);
        m_Window.InjectStylus(MSG_STYLUS_UP, input.a, input.b);
        break;
      // The release is queued as well, because some cases check that it reaches the window
      // procedure.
      case Do::Key:
        m_Window.InjectKey(input.a, true);
        m_Window.InjectKey(input.a, false);
        break;
      case Do::Close: m_Window.InjectClose(); break;
      case Do::Quit: PostQuitMessage(0); break;
    }
  }
  // Frames are stored row by row, kScreenWidth pixels to a row; x and y must lie on the screen.
  uint16_t Pixel(const std::vector<uint16_t>& frame, int x, int y) const { return frame[y * kScreenWidth + x]; }

  const uint16_t kBackground = MakeColour(40, 80, 120);
  const uint16_t kOuter = MakeColour(0, 255, 255);
  const uint16_t kInner = MakeColour(0, 0, 255);
  const uint16_t kHighlight = MakeColour(130, 180, 255);
  CRecordingWindow m_Window;
  CScreenSurface m_Screen;
};
}  // namespace

TEST_F(ModalMenusTest, TapsKeysAndCloseRequestsEndTheLoopWithTheRightChoice) {
  // Popup buttons: (25,145)-(215,166) and (25,173)-(215,194).
  // Drop-down at (20,40): rows 40..55 Cut, 56..71 Copy, 72..87 separator, 88..103 Paste.
  const char* kYesNo = "01Yes,02No";
  const char* kEdit = "01Cut,02Copy,00,03Paste";
  // Popup results are the ids in the menu text, and 0 stands for no choice. For the drop-down, a
  // tap expects no lit row; only a move lights one. In the case with the opening press dragged,
  // the move to y = 45 lights row 1, and the release at y = 60 picks Copy, id 2, while row 1 is
  // still the last one shown lit.
  const Case cases[] = {
      {"popup: tap Yes", View::Popup, kYesNo, {Tap(100, 150)}, 1},
      {"popup: tap No", View::Popup, kYesNo, {Tap(100, 180)}, 2},
      {"popup: the item's own id", View::Popup, "05Keep,09Drop", {Tap(100, 180)}, 9},
      {"popup: taps outside and between buttons are dropped", View::Popup, kYesNo,
       {Tap(5, 5), Tap(100, 169), Tap(100, 150)}, 1},
      {"popup: the release of the press that opened it chooses nothing", View::Popup, kYesNo,
       {Up(100, 150), Tap(100, 180)}, 2},
      {"popup: the release chooses", View::Popup, kYesNo, {Down(100, 150), Move(100, 170), Up(100, 180)}, 2},
      {"popup: Escape", View::Popup, kYesNo, {Key(VK_ESCAPE)}, 0},
      {"popup: a direction key is no answer", View::Popup, kYesNo, {Key(VK_UP)}, 0},
      {"popup: other keys are dropped", View::Popup, kYesNo, {Key('A'), Key(VK_SPACE), Tap(100, 150)}, 1, 0,
       'A'},
      {"popup: close request", View::Popup, kYesNo, {kClose, Tap(100, 150)}, 0},
      {"popup: quit", View::Popup, kYesNo, {kQuit}, 0},

      {"menu: tap an item", View::DropDown, kEdit, {Tap(25, 60)}, 2},
      {"menu: tap outside", View::DropDown, kEdit, {Tap(200, 250)}, 0},
      {"menu: tap the separator", View::DropDown, kEdit, {Tap(25, 80)}, 0},
      {"menu: the opening click's release is ignored", View::DropDown, kEdit, {Up(25, 45), Tap(25, 92)}, 3},
      {"menu: the opening press dragged onto an item", View::DropDown, kEdit,
       {Move(25, 30), Move(25, 45), Up(25, 60)}, 2, 1},
      {"menu: press, drag and release on another item", View::DropDown, kEdit,
       {Down(25, 45), Move(25, 45), Move(25, 92), Up(25, 92)}, 3, 4},
      {"menu: the separator never lights up", View::DropDown, kEdit,
       {Down(25, 60), Move(25, 60), Move(25, 80), Up(25, 80)}, 0, 2},
      {"menu: a point outside lights the nearest row", View::DropDown, kEdit,
       {Down(200, 300), Move(200, 300), Up(200, 300)}, 0, 4},
      {"menu: Escape", View::DropDown, kEdit, {Key(VK_ESCAPE)}, 0},
      {"menu: other keys wait, their releases go on", View::DropDown, kEdit,
       {Key('A'), Key(VK_RETURN), Tap(25, 45)}, 1, 0, 'A'},
      {"menu: close request", View::DropDown, kEdit, {kClose, Tap(25, 45)}, 0},
      {"menu: quit", View::DropDown, kEdit, {kQuit}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowBackground();
    // The whole input sequence is queued before the modal call, which runs on this same thread and
    // does not return until something ends its loop.
    for (const Input& input : c.inputs) Inject(input);
    int result = 0;
    if (c.view == View::Popup) {
      CMessagePopup popup;
      result = popup.Show(m_Screen, "Exit Program?", c.menu, POPUP_SHOW_BUTTONS);
    } else {
      // Unlike the popup, which is new for each case, the drop-down is one global object, so the
      // cases also show that it can be opened again after any earlier ending.
      result = g_DropDownMenu.Open(m_Screen, 20, 40, c.menu);
    }
    EXPECT_EQ(result, c.result);

    // The request that ended the loop is posted again for the main loop.
    bool closing = std::any_of(c.inputs.begin(), c.inputs.end(),
                               [](const Input& i) { return i.what == Do::Close || i.what == Do::Quit; });
    // Draining here also keeps a leftover message from ending the next case's loop.
    std::vector<Message> left = Drain();
    bool reposted = std::any_of(left.begin(), left.end(), [](const Message& m) {
      return m.message == MSG_CLOSE || m.message == MSG_QUIT;
    });
    // Checked in both directions: a case without a close or quit request must not leave one in the
    // queue.
    EXPECT_EQ(reposted, closing);
    if (c.handedOnKeyUp) {
      EXPECT_TRUE(std::any_of(g_Dispatched.begin(), g_Dispatched.end(), [&](const Message& m) {
        return m.message == MSG_KEY_UP && static_cast<int>(m.wParam) == c.handedOnKeyUp;
      }));
    }

    const std::vector<std::vector<uint16_t>>& frames = m_Window.frames;
    // Stops here if nothing was drawn, since front() and back() below need at least one frame.
    ASSERT_FALSE(frames.empty());
    if (c.view == View::Popup) {
      // Dimmed, then the frame with its two borders and the buttons.
      ASSERT_EQ(frames.size(), 2u) << "nothing drawn after the choice";
      const std::vector<uint16_t>& shown = frames[1];
      uint16_t dimmed = BlendColour(kBackground, MakeColour(0, 0, 0), 64);
      // (5, 5) lies outside the popup's frame, so it shows the dimmed background in both frames.
      EXPECT_EQ(Pixel(frames[0], 5, 5), dimmed);
      EXPECT_EQ(Pixel(shown, 5, 5), dimmed);
      // The frame's left edge is 15 and its top 115, so the borders lie outside it: the outer
      // colour one pixel away, at 14 and 114, the inner colour two pixels away, at 13.
      EXPECT_EQ(Pixel(shown, 14, 130), kOuter);
      EXPECT_EQ(Pixel(shown, 13, 130), kInner);
      EXPECT_EQ(Pixel(shown, 100, 114), kOuter);
      // (20, 130) is inside the frame but left of and above the buttons, where white is blended
      // over the already dimmed background.
      EXPECT_EQ(Pixel(shown, 20, 130), BlendColour(dimmed, MakeColour(255, 255, 255), 128));
      EXPECT_EQ(Pixel(shown, 200, 150), MakeColour(192, 192, 192)) << "button face";
      continue;
    }
    const CDropDownMenu& menu = g_DropDownMenu;
    const std::vector<uint16_t>& first = frames.front();
    EXPECT_EQ(Pixel(first, menu.Left() - 1, menu.Top() + 5), kOuter);
    EXPECT_EQ(Pixel(first, menu.Left() - 2, menu.Top() + 5), kInner);
    // The first frame is expected to show the top row unlit; the sample is taken close to the
    // row's right edge.
    EXPECT_EQ(Pixel(first, menu.Right() - 2, menu.Top() + 1), MakeColour(255, 255, 255));
    // After a pick the screen comes back; after a close request nothing is drawn.
    const std::vector<uint16_t>& last = frames.back();
    EXPECT_EQ(Pixel(last, menu.Left() - 1, menu.Top() + 5), closing ? kOuter : kBackground);
    // A pick or cancel adds one more frame that restores the screen, so the menu was last visible
    // in the frame before it. After a close request the last frame still shows the menu.
    const std::vector<uint16_t>& lastMenu = closing ? last : frames[frames.size() - 2];
    for (int row = 1; row <= 4; ++row) {
      // With rows 16 pixels high and the top at 40, row 4 is sampled at y = 40 + 3 * 16 + 1 = 89,
      // inside Paste's 88 to 103.
      uint16_t pixel = Pixel(lastMenu, menu.Right() - 2, menu.Top() + (row - 1) * menu.RowHeight() + 1);
      // Comparing two truth values checks every row both ways: the expected row must be lit and
      // the others must not be.
      EXPECT_EQ(pixel == kHighlight, row == c.highlightedRow) << "row " << row;
    }
  }
}

TEST_F(ModalMenusTest, AClosedWindowGetsNoDrawingAndNoWait) {
  ShowBackground();
  // The window goes only after the background is drawn, as BeginDraw has to succeed there. The
  // recorded frames are already cleared, so any frame found below would come from the popup or the
  // menu.
  m_Window.Destroy();
  CMessagePopup popup;
  EXPECT_EQ(popup.Show(m_Screen, "Exit Program?", "01Yes,02No", POPUP_SHOW_BUTTONS), 0);
  EXPECT_EQ(g_DropDownMenu.Open(m_Screen, 20, 40, "01Cut,02Copy"), 0);
  EXPECT_TRUE(m_Window.frames.empty());
  EXPECT_TRUE(Drain().empty());
}

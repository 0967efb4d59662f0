#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/ScreenSurface.h"
#include "platform/DisplayProperties.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "ui/UiResources.h"

// A studio window without a display, set as the main window, with the
// interface fonts loaded: dialogs run their real modal loops on it and the
// test injects what a user would type and tap, before the dialog opens.
class DialogFixture : public ::testing::Test {
protected:
  void SetUp() override {
    QueryDisplayProperties();
    LoadUiFonts();
    ASSERT_TRUE(m_Window.Create(kWindowTitle));
    SetMainWindow(&m_Window);
    ASSERT_TRUE(m_Screen.OpenDisplay(&m_Window));
    Drain();
  }
  void TearDown() override {
    m_Screen.CloseDisplay();
    SetMainWindow(nullptr);
    m_Window.Destroy();
    Drain();
  }

  void Key(int vk) {
    m_Window.InjectKey(vk, true);
    m_Window.InjectKey(vk, false);
  }
  void Type(const char* utf8) { m_Window.InjectText(utf8); }
  void Tap(int x, int y) {
    m_Window.InjectStylus(MSG_STYLUS_DOWN, x, y);
    m_Window.InjectStylus(MSG_STYLUS_UP, x, y);
  }
  // The messages left in the queue after the dialog closed.
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> left;
    Message message;
    while (PeekThreadMessage(&message)) left.push_back(message.message);
    return left;
  }

  CHeadlessWindow m_Window;
  CScreenSurface m_Screen;
};

// A fresh folder for one test, removed with everything in it afterwards.
class CTestFolder {
public:
  CTestFolder() {
    std::string pattern = ::testing::TempDir() + "quavrion-dialog-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_Path = mkdtemp(buffer.data()) ? buffer.data() : "";
  }
  ~CTestFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
  }
  const std::string& Path() const { return m_Path; }
  std::string At(const std::string& relative) const { return m_Path + "/" + relative; }
  void File(const std::string& relative, const char* contents = "x") const {
    FILE* file = std::fopen(At(relative).c_str(), "wb");
    ASSERT_NE(file, nullptr) << relative;
    std::fputs(contents, file);
    std::fclose(file);
  }
  void Folder(const std::string& relative) const { ASSERT_EQ(mkdir(At(relative).c_str(), 0755), 0) << relative; }
  std::string Contents(const std::string& relative) const {
    FILE* file = std::fopen(At(relative).c_str(), "rb");
    if (!file) return "<missing>";
    std::string text;
    int c;
    while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
    std::fclose(file);
    return text;
  }

private:
  std::string m_Path;
};

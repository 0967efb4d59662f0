// The studio as a desktop program: labels that answer clicks, the mouse
// wheel, held keys, shortcuts, double and right clicks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Studio.h"
#include "instruments/Instrument.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "support/FileScreenSteps.h"
#include "support/StudioHarness.h"

namespace {
namespace fs = file_screen;

struct LabelCase {
  const char* what;
  int screen, view;  // view: the view bar's button index (48 or 80 pixel buttons by screen)
  int x, y;          // a point on the word, away from the button's own frame
  std::function<bool()> done;  // runs on the studio's thread after the tap
};

void ShowView(CStudioHarness& studio, int screen, int view) {
  fs::ShowScreen(studio, screen);
  if (screen == SCREEN_RESOURCES) fs::ShowFileView(studio, view);
  else studio.Tap(view * 40 + 20, fs::kViewBarY);
}
}  // namespace

TEST(DesktopGestures, AClickOnAButtonsLabelActsAsAClickOnTheButton) {
  const LabelCase cases[] = {
      {"\"Classic Synthesizer\"", SCREEN_INSTRUMENT, 0, 75, 60,
       [] { return g_Studio.GetInstrumentType(0) == INSTRUMENT_POLYSYNTH; }},
      {"\"Drum Machine\"", SCREEN_INSTRUMENT, 0, 60, 121, [] { return g_Studio.GetInstrumentType(0) == INSTRUMENT_DRUMKIT; }},
      {"\"Save Controller Data\"", SCREEN_RESOURCES, 1, 95, 100,
       [] { return (g_Studio.m_SaveOptions & SAVE_CONTROLLERS) == 0; }},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.what);
    CStudioHarness studio;
    ShowView(studio, c.screen, c.view);
    studio.Tap(c.x, c.y);
    EXPECT_TRUE(studio.OnStudio(c.done));
  }
}

TEST(DesktopGestures, TheWordSetOpensTheEffectMenuAndAGapBetweenRowsHitsNothing) {
  CStudioHarness studio;
  ShowView(studio, SCREEN_MIXER, 1);
  studio.Tap(100, 97);   // "Set" of slot 1
  studio.Tap(100, 116);  // "Delay", the menu's first row
  EXPECT_NE(studio.OnStudio([] { return g_Studio.GetEffectType(0, 0); }), 0);
  // Far right of a label's end there is no button.
  ShowView(studio, SCREEN_INSTRUMENT, 0);
  studio.Tap(200, 60);
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetInstrumentType(0); }), 0);
}

// Writes a PNG of every screen and view of the real studio, drawn on the
// headless window, at 1x and 2x (each pixel doubled, as the desktop window
// shows it): quavrion_screenshots PROGRAM_FOLDER OUTPUT_FOLDER. The studio
// opens the folder's songs/demo.song and plays it for the mixer's meters.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Studio.h"
#include "app/StudioCall.h"
#include "app/StatusMessage.h"
#include "app/StudioMain.h"
#include "effects/Effect.h"
#include "gfx/Colour.h"
#include "instruments/Instrument.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/Transport.h"
#include "ui/ProgressPopup.h"

namespace {

// Runs work on the studio's thread and waits for it.
template <typename Work>
void OnStudio(CHeadlessWindow& window, Work work) {
  RunOnStudioThread(window.OwnerThread(), work);
}

// Counts from the presents seen on entry and polls every 2 ms with no time limit, so it returns
// only while the studio keeps presenting.
void WaitFrames(CHeadlessWindow& window, int count) {
  const int target = window.PresentCount() + count;
  while (window.PresentCount() < target) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// `frame` must hold kScreenWidth x kScreenHeight pixels, row after row. Each is split into 8-bit
// red, green and blue, and the rows are packed without padding, which is why the stride is width *
// 3.
bool WritePng(const std::vector<uint16_t>& frame, int scale, const std::string& path) {
  const int width = kScreenWidth * scale, height = kScreenHeight * scale;
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int r, g, b;
      // The integer divisions repeat each source pixel: at scale 2, output columns 6 and 7 both
      // read source column 3, and rows pair up the same way.
      SplitColour(frame[static_cast<size_t>(y / scale) * kScreenWidth + x / scale], &r, &g, &b);
      unsigned char* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      pixel[0] = static_cast<unsigned char>(r);
      pixel[1] = static_cast<unsigned char>(g);
      pixel[2] = static_cast<unsigned char>(b);
    }
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

struct Shot {
  const char* name;
  int screen;
  int view;  // the screen's own sub-page
  bool playing;
};

// Shots are taken in this order in one studio session, so instruments, effects and the transport
// carry over from row to row. ChannelFor and Prepare compare these names as text, so a renamed row
// must be renamed there too.
constexpr Shot kShots[] = {
    {"1-tracks", SCREEN_TRACKS, 0, false},
    {"2-piano-roll", SCREEN_PIANO_ROLL, 0, false},
    {"3-0-instrument-type", SCREEN_INSTRUMENT, 0, false},
    {"3-1-patches", SCREEN_INSTRUMENT, 1, false},
    {"3-2-synth-vco", SCREEN_INSTRUMENT, 2, false},
    {"3-3-synth-envelopes", SCREEN_INSTRUMENT, 3, false},
    {"3-4-synth-lfo", SCREEN_INSTRUMENT, 4, false},
    {"3-5-synth-fm", SCREEN_INSTRUMENT, 5, false},
    {"3-2-padsynth", SCREEN_INSTRUMENT, 2, false},
    {"3-2-sampler", SCREEN_INSTRUMENT, 2, false},
    {"3-2-drum-machine", SCREEN_INSTRUMENT, 2, false},
    {"4-1-channel-mixer", SCREEN_MIXER, 1, true},
    {"4-2-effects", SCREEN_MIXER, 2, false},
    {"4-3-master-mixer", SCREEN_MIXER, 3, true},
    {"5-0-load-song", SCREEN_RESOURCES, 0, false},
    {"5-1-save-song", SCREEN_RESOURCES, 1, false},
    {"5-2-preferences", SCREEN_RESOURCES, 2, false},
};

// The channel each instrument shot shows: the demo's first channel, then
// spare channels given the other instruments.
int ChannelFor(const std::string& name) {
  if (name == "3-2-padsynth") return 13;
  if (name == "3-2-sampler") return 14;
  if (name == "3-2-drum-machine") return 15;
  // "3-2-padsynth" also contains "synth", so its exact test has to come first. "3-1-patches"
  // matches nothing and falls through to channel 0, as does a song without a PolySynth.
  if (name.find("synth") != std::string::npos || name == "3-0-instrument-type") {
    for (int channel = 0; channel < 16; ++channel)
      if (g_Studio.GetInstrumentType(channel) == INSTRUMENT_POLYSYNTH) return channel;
  }
  return 0;
}

// Changes studio state directly, so main runs it through OnStudio.
void Prepare(const Shot& shot) {
  const std::string name = shot.name;
  g_CurrentChannel = ChannelFor(name);
  if (name == "3-2-padsynth") g_Studio.SetInstrumentType(13, INSTRUMENT_PADSYNTH);
  if (name == "3-2-sampler") g_Studio.SetInstrumentType(14, INSTRUMENT_SAMPLER);
  if (name == "3-2-drum-machine") g_Studio.SetInstrumentType(15, INSTRUMENT_DRUMKIT);
  // Adds effects only when both slots are empty; if the song has either one, its own effects are
  // shown.
  if (name == "4-2-effects" && !g_Studio.GetEffectObject(0, 0) && !g_Studio.GetEffectObject(0, 1)) {
    g_Studio.SetEffect(0, 0, EFFECT_DELAY);
    g_Studio.SetEffect(0, 1, EFFECT_CHORUS);
  }
  switch (shot.screen) {
    case SCREEN_INSTRUMENT:
      g_Studio.m_InstrumentPage = shot.view;
      g_Studio.m_Toolbars.SelectSubPage(SCREEN_INSTRUMENT, shot.view);
      break;
    case SCREEN_MIXER:
      g_Studio.m_MixerPage = shot.view;
      // Mixer views count from 1 but toolbar sub-pages from 0: views 1, 2 and 3 select 0, 1 and 2.
      g_Studio.m_Toolbars.SelectSubPage(SCREEN_MIXER, shot.view == 1 ? 0 : shot.view == 2 ? 1 : 2);
      break;
    case SCREEN_RESOURCES:
      g_Studio.m_ResourcesPage = shot.view;
      g_Studio.m_Toolbars.SelectSubPage(SCREEN_RESOURCES, shot.view);
      break;
    default: break;
  }
  // Has to follow the instrument changes above, since they can post a message of their own.
  g_StatusMessage.Clear();  // "Song Loaded", the PadSynth's "Working"
  const bool playing = g_Transport.m_Running;
  // StartOrStop is a toggle, so it is called only when the state differs: 4-1 starts playback, 4-2
  // stops it, 4-3 starts it again and 5-0 stops it.
  if (shot.playing != playing) g_Studio.m_TransportCommands.StartOrStop();
  g_Studio.ShowScreen(shot.screen);
}

// An export's progress bar over the save view, a little under half done.
std::vector<uint16_t> ExportProgressFrame(CHeadlessWindow& window) {
  std::vector<uint16_t> frame;
  // Drawing and copying happen in one piece of work on the studio's thread, and the frame is
  // copied before the popup closes. Capturing `frame` by reference works because OnStudio waits.
  OnStudio(window, [&] {
    CProgressPopup popup(g_Studio.m_Surface);
    popup.Open("Export WAV");
    if (g_Studio.m_Surface.BeginDraw()) {
      popup.Draw(g_Studio.m_Surface, 0.4);
      g_Studio.m_Surface.EndDraw();
    }
    frame = window.Frame();
    popup.Close();
  });
  return frame;
}

bool WriteShot(const std::vector<uint16_t>& frame, const std::string& output, const char* name) {
  bool written = true;
  for (int scale : {1, 2}) {
    const std::string path = output + "/" + name + (scale == 1 ? "" : "@2x") + ".png";
    if (WritePng(frame, scale, path)) continue;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    written = false;
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1], output = argv[2];
  std::error_code ignored;
  // An error here is not reported by itself; a folder that could not be made shows up as failed
  // PNG writes.
  std::filesystem::create_directories(output, ignored);
  const std::string song = program + "/songs/demo.song";
  CHeadlessWindow window;
  StudioStart start;
  start.window = &window;
  start.instanceName = "screenshots";
  start.programDir = program.c_str();
  start.options.showSplash = false;
  start.options.openFile = song.c_str();
  // The lambda copies `start`, but its pointers still refer to main's window and strings, which
  // must therefore outlive the join below.
  std::thread studio([start] { RunStudio(start); });
  while (window.PresentCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));

  int failures = 0;
  for (const Shot& shot : kShots) {
    OnStudio(window, [&] { Prepare(shot); });
    // Playing shots wait for the meters to rise.
    if (shot.playing) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    WaitFrames(window, 2);
    // Counts a shot once even if both its sizes fail.
    if (!WriteShot(window.Frame(), output, shot.name)) ++failures;
    if (shot.screen == SCREEN_RESOURCES && shot.view == 1 &&
        !WriteShot(ExportProgressFrame(window), output, "5-1-export-progress"))
      ++failures;
  }
  OnStudio(window, [] {
    if (g_Transport.m_Running) g_Studio.m_TransportCommands.StartOrStop();
  });
  // The close request has to come before the join, which waits for RunStudio to return.
  window.InjectClose();
  studio.join();
  // The extra one is the export progress picture, which has no row in kShots: 17 + 1 = 18.
  std::printf("%zu screens written to %s\n", sizeof kShots / sizeof kShots[0] + 1, output.c_str());
  return failures == 0 ? 0 : 1;
}

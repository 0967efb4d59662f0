// What the studio opens with: a song or MIDI file named on the command line,
// and the overload guard's picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "app/StatusMessage.h"
#include "gfx/Jpeg.h"
#include "gfx/Surface.h"
#include "screens/ScreenToolbars.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "support/StudioHarness.h"

namespace {
// Reads the studio's globals, so the tests hand it to OnStudio and do not call it directly.
int SongNotes() {
  int notes = 0;
  for (int track = 0; track < 16; ++track) notes += midi.NoteCount(track);
  return notes;
}
// The text is copied into a string while still on the studio, so the test compares its own copy
// and not a buffer that may change.
std::string StatusText() { return g_StatusMessage.m_Text; }
}  // namespace

TEST(StudioStart, OpensTheSongNamedOnTheCommandLine) {
  StudioHarnessOptions options;
  options.openFileInFolder = "songs/demo.song";
  CStudioHarness studio(options);
  EXPECT_GT(studio.OnStudio(SongNotes), 100);
  EXPECT_EQ(studio.OnStudio(StatusText), "Song Loaded");
  EXPECT_EQ(studio.Window().Title(), "demo.song - Quavrion");
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetInstrumentType(0); }), 3) << "the demo's drum kit on channel 1";
}

// Each says why on the status line and on stderr; a FIFO is refused at once
// (opening it would wait for a writer for ever) and the studio answers.
TEST(StudioStart, AFileThatCannotBeOpenedSaysWhyAndStartsEmpty) {
  // mkdtemp writes the folder's real name over the six X's, so the pattern has to be a writable
  // array and not a string literal.
  char pattern[] = "/tmp/quavrion-broken-XXXXXX";
  std::string folder = mkdtemp(pattern);
  std::string broken = folder + "/broken.song";
  {
    std::ofstream out(broken, std::ios::binary);
    // A transport chunk that claims more than the file holds.
    const unsigned char bytes[] = {1, 16, 0, 0, 0, 140, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  ASSERT_EQ(mkfifo((folder + "/fifo.song").c_str(), 0600), 0);
  // Each path fails for a different reason. The damaged file is the one whose message names no
  // cause beyond "Load Error".
  const struct {
    std::string path;
    const char* status;
  } cases[] = {{folder + "/nothing-here.song", "Load Error: Not Found"},
               {broken, "Load Error"},
               {folder + "/fifo.song", "Load Error: Not a File"},
               {folder, "Load Error: Is a Folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    StudioHarnessOptions options;
    // The option holds a plain pointer into the case's string, which stays alive in the table for
    // longer than the studio does.
    options.openFile = c.path.c_str();
    // Capturing has to begin before the studio is built, because the file is opened, and the
    // reason printed, during its start.
    testing::internal::CaptureStderr();
    CStudioHarness studio(options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(studio.OnStudio(StatusText), c.status);
    // The line on stderr is the status text with the path after it, for example "Load Error: Not
    // Found: " and then the file's full path.
    EXPECT_NE(said.find(std::string(c.status) + ": " + c.path), std::string::npos) << said;
    EXPECT_EQ(studio.OnStudio([] { return g_StatusMessage.m_Duration; }), 3000u);
    EXPECT_EQ(studio.OnStudio(SongNotes), 0);
    EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetInstrumentType(0); }), 0);
    studio.Tap(120, 200);
    EXPECT_EQ(studio.OnStudio(StatusText), "") << "a tap takes the message away";
    EXPECT_EQ(studio.Close(), 0);
  }
  std::filesystem::remove_all(folder);
}

TEST(StudioStart, AMidiFileIsImportedByTrack) {
  std::string path = std::string(QUAVRION_FIXTURES) + "/midi";
  // Any fixture MIDI file with notes will do.
  std::string file;
  // Directory order is unspecified, so the file picked can differ between machines. The checks
  // below ask only for what holds for whichever it is.
  for (const auto& entry : std::filesystem::directory_iterator(path))
    if (entry.path().extension() == ".mid") {
      file = entry.path().string();
      break;
    }
  ASSERT_FALSE(file.empty());
  StudioHarnessOptions options;
  options.openFile = file.c_str();
  CStudioHarness studio(options);
  EXPECT_GT(studio.OnStudio(SongNotes), 0);
  // The same type number 1 on the first channel would not prove a by-channel import; here it shows
  // that the first track was given its synthesizer.
  EXPECT_EQ(studio.OnStudio([] { return g_Studio.GetInstrumentType(0); }), 1) << "a synthesizer per imported track";
}

TEST(StudioStart, TheOverloadPictureStopsPlaybackUntilItsButtonIsTapped) {
  CStudioHarness studio;
  studio.Key(VK_RETURN);
  // The expected colour comes from decoding the picture itself, so the test recognises it on the
  // screen by one pixel at the same point.
  uint16_t corner = studio.OnStudio([] {
    CSurface picture;
    LoadJpegResource(picture, "CPU");
    return picture.GetPixel(120, 100);
  });
  // The call is posted, so the test goes on to watch for the picture and does not wait for the
  // call to end.
  studio.Post([] { g_Studio.HandleCpuOverload(); });
  ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return studio.Pixel(120, 100) == corner; }, 3000))
      << "the CPU picture is presented";
  EXPECT_EQ(studio.OnStudio([] { return g_Transport.GetState(); }), TRANSPORT_STOPPED);
  // The transport state and the toolbar are checked separately: playback could stop while the Play
  // button still looked pressed.
  EXPECT_FALSE(studio.OnStudio([] {
    CToolbar& bar = g_Studio.m_Toolbars.m_Transport;
    return bar.HasFlag(bar.FindButton(TRANSPORT_PLAY), TOOLBAR_PRESSED);
  }));
  // A tap that is ignored presents no new frame, so an unchanged count shows that the picture did
  // not react.
  int before = studio.PresentCount();
  studio.Tap(120, 100);  // outside the button area: the picture stays
  EXPECT_EQ(studio.PresentCount(), before);
  // The area covers x 50 to 190 and y 282 to 310, so (120, 290) lies inside it and the earlier tap
  // at y = 100 far above.
  studio.Tap(120, 290);  // the button area (50, 282), 140 x 28
  EXPECT_TRUE(studio.WaitFrames(1));
  EXPECT_NE(studio.Pixel(120, 100), corner);

  // The picture is brought up a second time, which also shows that dismissing it once leaves the
  // studio able to show it again.
  studio.Post([] { g_Studio.HandleCpuOverload(); });
  ASSERT_TRUE(CStudioHarness::WaitUntil([&] { return studio.Pixel(120, 100) == corner; }, 3000));
  studio.Key('A');  // any key returns as well
  EXPECT_TRUE(studio.WaitFrames(1));
  // A zero result shows that the studio still ends normally after both ways of leaving the
  // picture.
  EXPECT_EQ(studio.Close(), 0);
}

/*
 * Turns an export press into written files in two steps: an Export method asks for a name, then
 * its Write method does the work and returns whether it succeeded. Audio and stems go through the
 * shared Run, which opens the popup, sets the song aside, renders, puts the song back and reports,
 * in that order. During the render, ProgressLink carries progress to the popup and the user's stop
 * back to the renderer. MIDI skips Run, so it has neither popup nor set-aside song.
 */
#include "app/StudioExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/EncodedExport.h"
#include "app/ExportFormat.h"
#include "app/ExportNames.h"
#include "app/FailureReport.h"
#include "app/MidiExportCommand.h"
#include "app/SongSetAside.h"
#include "app/StatusMessage.h"
#include "app/StemExport.h"
#include "app/Studio.h"
#include "app/WrittenFolders.h"
#include "audio/Settings.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/SongMidiExport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/FilePath.h"
#include "ui/ProgressPopup.h"
#include "ui/SaveFileDialog.h"

namespace {
const char kAudioFilter[] = "Sound Files (wav flac ogg mp3)\0*.wav;*.flac;*.ogg;*.mp3\0";
// The name's extension picks the format; any other name becomes a WAV file.
const char kAudioExtensions[] = ".wav;.flac;.ogg;.mp3";
const char kMidiFilter[] = "MIDI Files (*.mid)\0*.mid\0";
// The last part of the bar waits for the tail, whose length is not known.
constexpr double kBeforeTail = 0.99;

void Report(const char* text) { ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusDuration); }

// An expected total of 0 gives 0.0 instead of a division by zero. 50 of 200 gives 0.25, while 200
// of 200 is held at 0.99.
double Fraction(uint64_t done, uint64_t expected) {
  return expected == 0 ? 0.0 : std::min(kBeforeTail, static_cast<double>(done) / static_cast<double>(expected));
}

// The progress reports of a render move the bar; the user's stop cancels it.
template <typename Export>
struct ProgressLink {
  CProgressPopup& popup;
  Export& work;

  void Show(double fraction) {
    if (!popup.Update(fraction)) work.Cancel();
  }
  static void Render(void* context, uint64_t done, uint64_t expected) {
    static_cast<ProgressLink*>(context)->Show(Fraction(done, expected));
  }
  // Each pass fills an equal share of the bar: with pass 1 of 4 half done, (1 + 0.5) / 4 shows
  // 0.375. The max keeps a count of 0 passes from dividing by zero.
  static void Stems(void* context, int pass, int passes, uint64_t done, uint64_t expected) {
    static_cast<ProgressLink*>(context)->Show((pass + Fraction(done, expected)) / std::max(1, passes));
  }
  // Specialised for each kind of work, because the two progress callbacks take different
  // arguments.
  void Attach();
};

template <>
void ProgressLink<CSongRenderer>::Attach() {
  // The renderer gets this link's address as its context, so the link must stay alive and in place
  // until the render ends; Run keeps it on its stack for that long.
  work.SetProgress(&Render, this);
}

template <>
void ProgressLink<CStemExport>::Attach() {
  work.SetProgress(&Stems, this);
}

}  // namespace

bool CStudioExport::ChooseName(const char* title, const char* ext, std::string* path) {
  std::string song = g_SongPath[0] ? g_SongPath : CurrentFileLocations().songs + "/noname.song";
  const std::string suggested = JoinPath(FolderOf(song), SongTitle(song) + ext);
  char chosen[kMaxPath] = {};
  // A suggestion that does not fit with its terminator is dropped whole, so the dialog starts with
  // an empty name instead of a cut-off path.
  if (suggested.size() < sizeof chosen) std::memcpy(chosen, suggested.c_str(), suggested.size() + 1);
  const bool midi = std::strcmp(ext, ".mid") == 0;
  const bool audio = std::strcmp(ext, ".wav") == 0;
  const char* filter = midi ? kMidiFilter : kAudioFilter;
  if (!SaveFileDialog(m_Studio.m_Surface, title, chosen, sizeof chosen, audio ? kAudioExtensions : ext, filter))
    return false;
  *path = chosen;
  return true;
}

RenderOptions CStudioExport::OptionsFor(const std::string& songFile) const {
  RenderOptions options;
  options.input = songFile;
  options.sampleRate = g_Settings.m_SampleRate;
  options.stereo = g_Settings.m_Stereo != 0;
  return options;
}

// The errno counts only for a failed write; other errors pass 0, since the value could come from
// an unrelated call. Inside this method `::` is needed to reach the one-argument Report.
void CStudioExport::Report(bool written, RenderError error, int cause, const char* doneText) {
  if (written) ::Report(doneText);
  else if (error == RenderError::Cancelled) ::Report("Export Cancelled");
  else ReportFailure("Export Error", error == RenderError::WriteFailed ? cause : 0,
                     m_Failure.empty() ? nullptr : m_Failure.c_str());
}

void CStudioExport::ExportWav() {
  std::string path;
  if (!m_Busy && ChooseName("Export Audio", ".wav", &path)) WriteWav(path);
}

void CStudioExport::ExportStems() {
  // The name chosen is the stems' title; each file adds its track to it.
  std::string path;
  if (m_Busy || !ChooseName("Export Stems", "", &path)) return;
  std::string title = NameOf(path);
  // Only the last extension goes: "mine.v2.wav" becomes "mine.v2". A name whose only dot comes
  // first is kept, as cutting there would leave nothing.
  const size_t dot = title.rfind('.');
  if (dot != std::string::npos && dot > 0) title.resize(dot);
  WriteStems(FolderOf(path), title);
}

void CStudioExport::ExportMidi() {
  std::string path;
  if (!m_Busy && ChooseName("Export MIDI", ".mid", &path)) WriteMidi(path);
}

template <typename Export, typename Render>
bool CStudioExport::Run(const char* title, const char* doneText, Export& work, Render render) {
  m_Busy = true;
  CProgressPopup popup(m_Studio.m_Surface);
  popup.Open(title);
  CSongSetAside song(m_Studio);
  ProgressLink<Export> link{popup, work};
  link.Attach();
  bool written = false;
  // This starting value stands when the song cannot be set aside, so that failure is reported with
  // its errno too.
  RenderError error = RenderError::WriteFailed;
  errno = 0;
  int cause = 0;
  m_Failure.clear();
  if (song.Take()) {
    written = render(OptionsFor(song.File()));
    error = work.Error();
    // Copied before Restore runs, because later calls may overwrite errno.
    cause = errno;
    m_Failure = work.Message();
    // Restore stands first in the && so that it runs after a failed or cancelled render too; the
    // other way round, the song would stay set aside.
    written = song.Restore() && written;
  } else {
    cause = errno;
  }
  popup.Close();
  Report(written, error, cause, doneText);
  m_Busy = false;
  return written;
}

bool CStudioExport::WriteWav(const std::string& path) {
  NoteWrittenFolder(path);
  ExportFormat format;
  if (!ContainerForPath(path, &format.container)) format.container = ExportContainer::Wav;
  format.rate = g_Settings.m_SampleRate;
  CSongRenderer renderer;
  std::string error;
  const bool wav = format.container == ExportContainer::Wav;
  const bool written = Run("Export Audio", wav ? "WAV Exported" : "Audio Exported", renderer,
                           [&](const RenderOptions& options) {
                             return RenderEncoded(renderer, options, format, path, &error);
                           });
  if (!written && !error.empty()) std::fprintf(stderr, "Export Error: %s\n", error.c_str());
  return written;
}

bool CStudioExport::WriteStems(const std::string& folder, const std::string& title) {
  NoteWrittenFolder(folder + "/" + title);
  CStemExport stems;
  return Run("Export Stems", "Stems Exported", stems,
             [&](const RenderOptions& options) { return stems.Export(options, folder, title); });
}

bool CStudioExport::WriteMidi(const std::string& path) {
  CSongMidiExport exporter(midi, StudioMidiSettings(g_Transport, m_Studio, SongTitle(g_SongPath)));
  NoteWrittenFolder(path);
  // Cleared after the folder is noted, so that an error left by that step is not reported as the
  // cause of a failed save.
  errno = 0;
  const bool written = exporter.Save(path);
  if (written) ::Report("MIDI Exported");
  else ReportFailure("Export Error", errno, path.c_str());
  return written;
}

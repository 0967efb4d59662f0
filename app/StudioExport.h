#pragma once
#include <string>

#include "app/SongRenderer.h"

class CStudio;

// The export buttons of the file screen's save view: the open song as a
// 16-bit WAV file at the studio's rate and channel count, as one WAV file
// per channel that has notes ("stems", "mine-03-Bass.wav"), and as a
// Standard MIDI File, each named in the studio's own save dialog and
// reported on the status line. The WAV exports render through the engine
// as quavrion-render does, with the song set aside and put back after (see
// CSongSetAside), under a progress bar that Esc or "Cancel" stops; a
// cancelled or failed export leaves no file. Main thread only.
class CStudioExport {
public:
  explicit CStudioExport(CStudio& studio) : m_Studio(studio) {}

  void ExportWav();
  void ExportStems();
  void ExportMidi();

  // The second halves, once the names are chosen; true when the files were
  // written. Stems go into `folder`, named after `title` and each track.
  bool WriteWav(const std::string& path);
  bool WriteStems(const std::string& folder, const std::string& title);
  bool WriteMidi(const std::string& path);

private:
  // Asks for a name in the save dialog, starting from the song's own
  // ("<song folder>/<song name><ext>"); false when the user cancels.
  bool ChooseName(const char* title, const char* ext, std::string* path);
  RenderOptions OptionsFor(const std::string& songFile) const;
  // Sets the song aside, runs render(options) under the progress bar with
  // `work` (a CSongRenderer or CStemExport) reporting to it, puts the song
  // back and reports.
  template <typename Export, typename Render>
  bool Run(const char* title, const char* doneText, Export& work, Render render);
  // Reports how an export ended; `cause` is the errno of a failed write.
  void Report(bool written, RenderError error, int cause, const char* doneText);

  CStudio& m_Studio;
  bool m_Busy = false;  // an export is under way: another press is ignored
  std::string m_Failure;  // what the last render said when it failed
};

#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ExportFormat.h"
#include "app/SongRenderer.h"

// Renders one WAV file per channel that has notes ("stems"), for mixing
// elsewhere: first the whole mix, which sets the length every stem gets,
// then each stem through the same engine path with only its strip reaching
// the output (volume, pan and inserts as in the mix, never the metronome).
// With no effect on the master the stems add up to the mix, sample for
// sample, wherever the mix does not clip. A channel the song mutes has no stem.
//
// The files are made in a hidden folder inside the target folder and moved
// into place together at the end: a failed export, or one ended by SIGTERM,
// SIGINT or SIGHUP, leaves no file of its own behind, and files of the same
// names stay as they were.
class CStemExport {
public:
  // Called between and during the renders: pass 0 is the mix, passes
  // 1..passes-1 the stems; frames as CSongRenderer reports them.
  using Progress = void (*)(void* context, int pass, int passes, uint64_t framesDone, uint64_t framesExpected);

  void SetProgress(Progress progress, void* context) {
    m_Progress = progress;
    m_ProgressContext = context;
  }

  // Ends the export under way as failed with RenderError::Cancelled, leaving
  // no file of its own. Safe from the progress callback.
  void Cancel() {
    m_Cancelled.store(true, std::memory_order_relaxed);
    m_Renderer.Cancel();
  }

  // The stems' file format and level (the engine's 16-bit WAV unless set);
  // a level change is measured on the mix and applied alike to every stem.
  void SetFormat(const ExportFormat& format) { m_Format = format; }

  // Renders the stems of options.input into `folder` (made when missing,
  // its parent must exist), named after `title` and each track. False with
  // Error() and Message() telling why.
  bool Export(const RenderOptions& options, const std::string& folder, const std::string& title);

  // The files written by the last export, in channel order.
  const std::vector<std::string>& Files() const { return m_Files; }
  RenderError Error() const { return m_Error; }
  const std::string& Message() const { return m_Message; }
  const std::vector<std::string>& Warnings() const { return m_Warnings; }

private:
  struct Stem {
    int channel;
    std::string name;
  };

  bool Fail(RenderError error, const std::string& message);
  bool PrepareFolder(const std::string& folder);
  // A stem's file name with the format's extension in place of ".wav".
  std::string WithExtension(const std::string& name) const;
  // Renders the mix and lists the stems; false when there are none.
  bool RenderMix(const RenderOptions& options, const std::string& title, std::vector<Stem>* stems);
  bool RenderStems(const RenderOptions& options, const std::vector<Stem>& stems, uint64_t frames);
  // Never over the input (a song file may carry any name).
  bool MoveIntoPlace(const std::vector<Stem>& stems, const std::string& folder, const std::string& input);
  void RemoveWorkFolder(const std::vector<Stem>& stems);
  static void RendererProgress(void* context, uint64_t done, uint64_t expected);

  CSongRenderer m_Renderer;
  ExportFormat m_Format;
  double m_Gain = 1.0;
  std::string m_WorkFolder;
  // Slots of the work folder and its finished stems in the registry that
  // cleans up after a signal.
  int m_FolderSlot = -1;
  int m_FolderLock = -1;  // held while the work folder is in use
  std::vector<int> m_StemSlots;
  bool m_MadeFolder = false;
  std::atomic<bool> m_Cancelled{false};
  int m_Pass = 0, m_Passes = 1;
  std::vector<std::string> m_Files;
  RenderError m_Error = RenderError::None;
  std::string m_Message;
  std::vector<std::string> m_Warnings;
  Progress m_Progress = nullptr;
  void* m_ProgressContext = nullptr;
};

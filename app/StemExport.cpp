/*
 * Exports a song as separate per-channel files by rendering it repeatedly through one renderer.
 * Export drives the order: make a work folder, render the mix, render the stems, move them out,
 * clean up. The mix pass must come first, because the stem list, the gain, the pass total and the
 * frame count come from it. Steps report failure through Fail, and the first false stops those
 * after it, while the cleanup still runs.
 */
#include "app/StemExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ExportEncoder.h"
#include "app/ExportNames.h"
#include "platform/FileKind.h"
#include "platform/StaleTempFiles.h"
#include "platform/TempFileRegistry.h"

namespace {

constexpr int kChannels = 16;
constexpr const char* kWorkFolderPattern = "/.stems-XXXXXX";
constexpr const char* kMixName = "/mix.wav";  // in the work folder, beside the stems

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as one.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Returns false so that a caller can record the reason and give up in one statement.
bool CStemExport::Fail(RenderError error, const std::string& message) {
  m_Error = error;
  m_Message = message;
  return false;
}

// Static so that it fits the renderer's plain callback; context is the exporter that Export
// registered. The frame counts are those of the current pass, not of the whole export.
void CStemExport::RendererProgress(void* context, uint64_t done, uint64_t expected) {
  auto* self = static_cast<CStemExport*>(context);
  if (self->m_Progress) self->m_Progress(self->m_ProgressContext, self->m_Pass, self->m_Passes, done, expected);
}

bool CStemExport::PrepareFolder(const std::string& folder) {
  m_MadeFolder = false;
  if (!IsFolder(folder)) {
    // mkdir makes one level only, and it also fails when the path names an ordinary file.
    if (mkdir(folder.c_str(), 0755) != 0) return Fail(RenderError::WriteFailed, folder + ": cannot be made");
    m_MadeFolder = true;
  }
  const std::string path = folder + kWorkFolderPattern;
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy including the
  // terminating null.
  std::vector<char> pattern(path.c_str(), path.c_str() + path.size() + 1);
  if (!mkdtemp(pattern.data())) {
    if (m_MadeFolder) rmdir(folder.c_str());
    return Fail(RenderError::WriteFailed, folder + ": cannot be written");
  }
  m_WorkFolder = pattern.data();
  m_FolderSlot = CTempFileRegistry::Add(m_WorkFolder.c_str());
  // Locked while in use: a start-up clears only the folders of killed runs.
  m_FolderLock = LockScratchFolder(m_WorkFolder);
  return true;
}

void CStemExport::RemoveWorkFolder(const std::vector<Stem>& stems) {
  // An empty name means there is no work folder; without this return the paths below would start
  // at the root.
  if (m_WorkFolder.empty()) return;
  // rmdir takes only an empty folder, so the stems go first. Those already moved or never rendered
  // are simply not found. The registry entries are dropped after the deletions, so a signal in
  // between is still covered.
  for (const Stem& stem : stems) unlink((m_WorkFolder + "/" + stem.name).c_str());
  rmdir(m_WorkFolder.c_str());
  for (int slot : m_StemSlots) CTempFileRegistry::Remove(slot);
  m_StemSlots.clear();
  CTempFileRegistry::Remove(m_FolderSlot);
  m_FolderSlot = -1;
  if (m_FolderLock >= 0) close(m_FolderLock);
  m_FolderLock = -1;
  m_WorkFolder.clear();
}

// The mix first: it decides the length and tells which tracks sound.
bool CStemExport::RenderMix(const RenderOptions& options, const std::string& title, std::vector<Stem>* stems) {
  RenderOptions mix = options;
  mix.stemChannel = -1;
  // Streamed like the stems, so that no render holds a whole song in
  // memory; only its length is kept.
  const std::string mixPath = m_WorkFolder + kMixName;
  bool rendered = m_Renderer.RenderToWav(mix, mixPath);
  // Every stem takes the mix's gain, so that they still add up to it.
  CExportEncoder encoder;
  if (rendered && !encoder.MeasureGain(mixPath, m_Format, &m_Gain)) {
    unlink(mixPath.c_str());
    return Fail(RenderError::WriteFailed, encoder.Error());
  }
  // Removed whether or not the render succeeded; RenderStems uses the same name again for its
  // intermediate files.
  unlink(mixPath.c_str());
  m_Warnings = m_Renderer.Warnings();
  if (!rendered) return Fail(m_Renderer.Error(), m_Renderer.Message());
  for (int c = 0; c < kChannels; ++c) {
    const RenderedTrack& track = m_Renderer.Track(c);
    if (track.hasNotes && !track.muted)
      stems->push_back({c, WithExtension(StemFileName(title, c, track.name, track.instrumentType))});
  }
  if (stems->empty()) return Fail(RenderError::LoadFailed, options.input + ": no channel plays a note");
  // Three stems give 4 passes: the mix is 0 and the stems are 1 to 3.
  m_Passes = 1 + static_cast<int>(stems->size());
  return true;
}

bool CStemExport::RenderStems(const RenderOptions& options, const std::vector<Stem>& stems, uint64_t frames) {
  for (const Stem& stem : stems) {
    if (m_Cancelled.load(std::memory_order_relaxed)) return Fail(RenderError::Cancelled, "the export was cancelled");
    ++m_Pass;
    RenderOptions stemOptions = options;
    stemOptions.seconds = 0.0;
    // The mix's frame count replaces the caller's length in seconds, so the stems line up.
    stemOptions.frames = frames;
    stemOptions.stemChannel = stem.channel;
    const std::string path = m_WorkFolder + "/" + stem.name;
    // Until it is moved into place, a signal that ends the program removes it.
    m_StemSlots.push_back(CTempFileRegistry::Add(path.c_str()));
    if (m_Format.IsEngineWav()) {
      if (!m_Renderer.RenderToWav(stemOptions, path)) return Fail(m_Renderer.Error(), m_Renderer.Message());
      continue;
    }
    // Other formats need two steps: the engine's WAV goes to a temporary file, which is encoded
    // into the stem and deleted before the next one.
    const std::string engine = m_WorkFolder + kMixName;
    const int slot = CTempFileRegistry::Add(engine.c_str());
    CExportEncoder encoder;
    const bool rendered = m_Renderer.RenderToWav(stemOptions, engine);
    const bool encoded = rendered && encoder.Encode(engine, m_Format, m_Gain, path);
    unlink(engine.c_str());
    CTempFileRegistry::Remove(slot);
    if (!rendered) return Fail(m_Renderer.Error(), m_Renderer.Message());
    if (!encoded) return Fail(RenderError::WriteFailed, encoder.Error());
  }
  return true;
}

std::string CStemExport::WithExtension(const std::string& name) const {
  // Only the last dot counts: "a.b.wav" becomes "a.b" plus the format's extension.
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + m_Format.Extension();
}

bool CStemExport::MoveIntoPlace(const std::vector<Stem>& stems, const std::string& folder,
                                const std::string& input) {
  // Checked for the whole list before the first rename, so a clash with the input leaves the
  // target folder's files untouched.
  for (const Stem& stem : stems) {
    const std::string target = folder + "/" + stem.name;
    if (IsSameFile(target.c_str(), input.c_str())) return Fail(RenderError::WriteFailed, target + ": is the input file");
  }
  for (const Stem& stem : stems) {
    const std::string target = folder + "/" + stem.name;
    // The work folder lies inside the target folder, so this is a rename rather than a copy, and
    // it replaces a file of the same name.
    if (rename((m_WorkFolder + "/" + stem.name).c_str(), target.c_str()) != 0)
      return Fail(RenderError::WriteFailed, target + ": cannot be written");
    m_Files.push_back(target);
  }
  return true;
}

bool CStemExport::Export(const RenderOptions& options, const std::string& folder, const std::string& title) {
  m_Files.clear();
  m_Warnings.clear();
  m_Error = RenderError::None;
  m_Message.clear();
  m_Pass = 0;
  m_Passes = 1;
  m_Cancelled.store(false, std::memory_order_relaxed);
  m_Renderer.SetProgress(&RendererProgress, this);
  if (!PrepareFolder(folder)) return false;
  std::vector<Stem> stems;
  // Frames() is read after the mix and passed by value, so the stem renders cannot change the
  // length.
  const bool ok = RenderMix(options, title, &stems) && RenderStems(options, stems, m_Renderer.Frames()) &&
                  MoveIntoPlace(stems, folder, options.input);
  RemoveWorkFolder(stems);
  // A folder made for this export goes again if nothing was moved into it; one that already
  // existed stays.
  if (!ok && m_MadeFolder && m_Files.empty()) rmdir(folder.c_str());
  return ok;
}

/*
 * Writes a song either straight to its target, when the engine's own WAV is what was asked for, or
 * through a scratch folder in three steps: render, measure and encode, copy into place. A step
 * that fails ends the export before the target is replaced. The scratch folder is a local object,
 * so each way out of the function removes its files.
 */
#include "app/EncodedExport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ExportEncoder.h"
#include "platform/AtomicFile.h"
#include "platform/StaleTempFiles.h"
#include "platform/TempFileRegistry.h"

namespace {

// A folder in the temporary folder and the files in it, all removed at the end.
class CScratchFolder {
public:
  // Files go before the folder, since rmdir refuses one that still has entries. Each path leaves
  // the registry only after its removal, so a signal in between still finds it listed, and the
  // lock is held until the folder is gone.
  ~CScratchFolder() {
    for (size_t i = 0; i < m_Files.size(); ++i) {
      unlink(m_Files[i].c_str());
      CTempFileRegistry::Remove(m_Slots[i]);
    }
    if (m_Folder.empty()) return;
    rmdir(m_Folder.c_str());
    CTempFileRegistry::Remove(m_FolderSlot);
    if (m_Lock >= 0) close(m_Lock);
  }
  bool Make() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quavrion-export-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) return false;
    m_Folder = folder.data();
    m_FolderSlot = CTempFileRegistry::Add(m_Folder.c_str());
    // Locked while in use: a start-up clears only the folders of killed runs.
    m_Lock = LockScratchFolder(m_Folder);
    return true;
  }
  std::string File(const std::string& name) {
    m_Files.push_back(m_Folder + "/" + name);
    m_Slots.push_back(CTempFileRegistry::Add(m_Files.back().c_str()));
    return m_Files.back();
  }

private:
  std::string m_Folder;
  int m_FolderSlot = -1;
  int m_Lock = -1;
  std::vector<std::string> m_Files;
  std::vector<int> m_Slots;
};

bool CopyInto(const std::string& from, const std::string& target) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  CAtomicFile file;
  FILE* out = file.Open(target);
  bool ok = out != nullptr;
  char buffer[65536];
  size_t got = 0;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, got, out) == got;
  // fread returns 0 at the end of the file and on an error alike; without this test a half-read
  // source would be committed as complete.
  ok = ok && !std::ferror(in);
  std::fclose(in);
  return ok && file.Commit();
}

}  // namespace

bool RenderEncoded(CSongRenderer& renderer, const RenderOptions& options, const ExportFormat& format,
                   const std::string& path, std::string* error) {
  if (format.IsEngineWav()) return renderer.RenderToWav(options, path);
  CScratchFolder scratch;
  if (!scratch.Make()) {
    *error = "no scratch folder can be made for the export";
    return false;
  }
  const std::string engine = scratch.File("render.wav");
  const std::string encoded = scratch.File(std::string("export") + format.Extension());
  // Only the rate differs from the caller's options: a 96000 export renders at 44100, a 22050 one
  // at 22050.
  RenderOptions engineOptions = options;
  engineOptions.sampleRate = format.EngineRate();
  if (!renderer.RenderToWav(engineOptions, engine)) return false;
  CExportEncoder encoder;
  double gain = 1.0;
  if (!encoder.MeasureGain(engine, format, &gain) || !encoder.Encode(engine, format, gain, encoded)) {
    *error = encoder.Error();
    return false;
  }
  if (!CopyInto(encoded, path)) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

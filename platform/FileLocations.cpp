/*
 * Chooses the folders for preferences, songs, patches and state, and makes them on disk.
 * ResolveFileLocations works out a layout from the program's folder and the environment but does
 * not store it. UseFileLocations stores one under g_Mutex, and CurrentFileLocations hands out
 * copies of it. PrepareUserFolders takes its layout as an argument, so it neither needs nor
 * changes the stored one. The path helpers join and shorten paths as text, without looking at
 * links on disk.
 */
#include "platform/FileLocations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ProgramGlobals.h"

#ifndef QUAVRION_DATA_FROM_BIN
#define QUAVRION_DATA_FROM_BIN "../share/quavrion"
#endif

namespace {
constexpr const char* kPreferencesFile = "PREFS.DAT";
constexpr const char* kDemoPattern = ".song";

// Guards g_Chosen and g_ChosenLocations together, so that no reader sees the flag set beside a
// half-written layout.
std::mutex g_Mutex;
bool g_Chosen = false;
FileLocations g_ChosenLocations;

// An empty folder gets no slash, since "/songs" would mean the root rather than the current
// folder.
std::string Join(const std::string& folder, const char* name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// "a/bin/../share/quavrion" -> "a/share/quavrion", so that messages and the
// file dialogs show a plain path.
std::string Normalise(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The loop also runs with start equal to the size: a path ending in a slash then yields an empty
  // last part, which is dropped.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      // A ".." cancels the part before it, so "a/../../b" becomes "../b". Nothing lies above the
      // root, so "/../b" becomes "/b".
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (path[0] != '/') parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out = path[0] == '/' ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out.empty() ? "." : out;
}

// A relative HOME is passed over like an unset one, and "/" is the last resort, so the result is
// always an absolute path.
std::string HomeFrom(const EnvironmentLookup& environment) {
  const char* home = environment("HOME");
  if (home && home[0] == '/') return Normalise(home);
  const passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_dir && entry->pw_dir[0] == '/') return Normalise(entry->pw_dir);
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path (the
// standard says relative ones are to be ignored), else its default.
std::string BaseFolder(const EnvironmentLookup& environment, const char* variable, const std::string& fallback) {
  const char* value = environment(variable);
  if (value && value[0] == '/') return Normalise(value);
  return fallback;
}

bool MakeFolders(const std::string& folder, std::string* error) {
  // Parents come first, as mkdir makes one level at a time: "/a/b" tries "/a", then "/a/b". The
  // search starts at index 1 to step over the leading slash.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
    // New folders are private, as the XDG base folders are meant to be.
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports when a plain file has the name, so the full path is checked
  // to be a folder.
  if (!IsFolder(folder.c_str())) {
    *error = folder + ": not a folder";
    return false;
  }
  return true;
}

// Written under a name of its own and renamed, so that a song is never
// half there. (Not through CAtomicFile: this runs before the window library
// has set up its own handling of SIGTERM, which a temporary-file cleanup
// handler installed now would keep it from doing.)
bool CopyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  const std::string part = to + ".part";
  // The "x" refuses a .part file that is already there. `out` is then null, and the removal below
  // leaves that file alone.
  FILE* out = std::fopen(part.c_str(), "wbx");
  bool ok = out != nullptr;
  char buffer[65536];
  size_t got = 0;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, got, out) == got;
  ok = ok && !std::ferror(in);
  std::fclose(in);
  // Buffered bytes may fail to be written only at the close, so its result counts. It stands
  // before `ok` so that the file is closed after an earlier failure too.
  if (out) ok = std::fclose(out) == 0 && ok;
  ok = ok && std::rename(part.c_str(), to.c_str()) == 0;
  if (!ok && out) std::remove(part.c_str());
  return ok;
}

bool EndsWith(const std::string& text, const char* tail) {
  // The length is tested first, because the subtraction would wrap round for a text shorter than
  // the tail.
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}
}  // namespace

FileLocations PortableLocations(const std::string& folder) {
  FileLocations l;
  l.portable = true;
  l.preferences = folder;
  l.songs = Join(folder, "songs");
  l.patches = Join(folder, "patches");
  l.state = folder;
  // Equal song folders tell PrepareUserFolders that there are no demos to copy.
  l.bundledSongs = l.songs;
  l.bundledPatches = l.patches;
  return l;
}

FileLocations ResolveFileLocations(const std::string& programDir, const EnvironmentLookup& environment) {
  // Either file settles the matter before the environment is read, so XDG variables do not move a
  // portable copy's files.
  if (PathExists(Join(programDir, kPortableMarker).c_str()) || PathExists(Join(programDir, kPreferencesFile).c_str()))
    return PortableLocations(programDir);
  const std::string home = HomeFrom(environment);
  // With the default path, a program in "/usr/bin" gets "/usr/share/quavrion".
  const std::string share = Normalise(Join(programDir, QUAVRION_DATA_FROM_BIN));
  FileLocations l;
  l.portable = false;
  l.preferences = Join(BaseFolder(environment, "XDG_CONFIG_HOME", home + "/.config"), "quavrion");
  const std::string data = Join(BaseFolder(environment, "XDG_DATA_HOME", home + "/.local/share"), "quavrion");
  l.songs = Join(data, "songs");
  l.patches = Join(data, "patches");
  l.state = Join(BaseFolder(environment, "XDG_STATE_HOME", home + "/.local/state"), "quavrion");
  l.bundledSongs = Join(share, "songs");
  l.bundledPatches = Join(share, "patches");
  return l;
}

FileLocations CurrentFileLocations() {
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // The copy is made under the lock, so a later UseFileLocations does not change what the caller
    // holds.
    if (g_Chosen) return g_ChosenLocations;
  }
  return PortableLocations(g_ProgramDir);
}

void UseFileLocations(const FileLocations& locations) {
  std::lock_guard<std::mutex> lock(g_Mutex);
  g_ChosenLocations = locations;
  g_Chosen = true;
}

void ForgetFileLocations() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  g_Chosen = false;
}

bool PrepareUserFolders(const FileLocations& locations, std::string* error) {
  // This has to be asked before the loop below, which makes the songs folder itself.
  const bool firstStart = !PathExists(locations.songs.c_str());
  for (const std::string* folder : {&locations.preferences, &locations.songs, &locations.patches, &locations.state})
    if (!MakeFolders(*folder, error)) return false;
  if (!firstStart || locations.bundledSongs == locations.songs) return true;
  std::vector<FolderEntry> demos;
  // The result is not needed: a folder that cannot be read leaves the list empty, and nothing is
  // copied.
  ListFolder(locations.bundledSongs.c_str(), &demos);
  for (const FolderEntry& demo : demos)
    if (!demo.isFolder && EndsWith(demo.name, kDemoPattern))
      CopyFile(Join(locations.bundledSongs, demo.name.c_str()), Join(locations.songs, demo.name.c_str()));
  return true;
}

std::string HomeFolder() {
  return HomeFrom([](const char* name) { return std::getenv(name); });
}

std::string ExpandHome(const std::string& path) {
  if (path == "~") return HomeFolder();
  // With the home "/home/u", "~/a.song" becomes "/home/u/a.song". A form such as "~name/x" is not
  // expanded.
  if (path.compare(0, 2, "~/") == 0) return Join(HomeFolder(), path.c_str() + 2);
  return path;
}

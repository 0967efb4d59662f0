#pragma once
#include <functional>
#include <string>

// Where the program keeps the musician's files and finds the ones it ships.
//
// Portable: a program folder that holds "PREFS.DAT" or a file named
// "portable" keeps everything in itself (PREFS.DAT, songs/, patches/, the
// backup), as the build tree does. Installed: the XDG Base Directory layout,
// preferences in $XDG_CONFIG_HOME/quavrion, songs and the user's patches in
// $XDG_DATA_HOME/quavrion/{songs,patches}, the backup in
// $XDG_STATE_HOME/quavrion; the demo songs and bundled patches are read from
// share/quavrion beside the program's bin/ folder and never written.
struct FileLocations {
  bool portable = true;
  std::string preferences;     // the folder of PREFS.DAT
  std::string songs;           // the user's songs
  std::string patches;         // the user's own patches
  std::string state;           // the crash backup
  std::string bundledSongs;    // the demo songs as shipped (read-only when installed)
  std::string bundledPatches;  // the patches as shipped (read-only when installed)
};

// The name of the file whose presence makes a program folder portable.
constexpr const char* kPortableMarker = "portable";

// A variable of the environment, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Everything in one folder.
FileLocations PortableLocations(const std::string& folder);
// The layout a program in `programDir` uses: portable when the folder holds
// the marker or PREFS.DAT, else installed. XDG variables that are unset,
// empty or not absolute paths take their defaults under $HOME (the user's
// home from the password database when HOME is unset too).
FileLocations ResolveFileLocations(const std::string& programDir, const EnvironmentLookup& environment);

// The locations in use. Until UseFileLocations is called they are the
// portable ones of g_ProgramDir, whatever it is at the time.
FileLocations CurrentFileLocations();
void UseFileLocations(const FileLocations& locations);
// Back to following g_ProgramDir (tests that start again in a new folder).
void ForgetFileLocations();

// Makes the user's folders (with their parents) that are missing; on the
// first start of an installed copy, when the songs folder did not exist
// yet, it also copies the demo songs into it. False with the reason in
// `error` when a folder cannot be made; a demo song that cannot be copied is
// passed over.
bool PrepareUserFolders(const FileLocations& locations, std::string* error);

// "~" and "~/..." become the home folder; other paths stay as they are.
std::string ExpandHome(const std::string& path);
// The user's home folder ($HOME, else the password database), without a trailing '/'.
std::string HomeFolder();

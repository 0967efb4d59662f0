#pragma once
#include <string>

// Path text as the file dialogs work with it: '/' separates folders, and the
// rules for names apply to the last part of a path only, so a dot in a
// folder's name is never taken for an extension.

// folder + '/' + name (no doubled separator).
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder a path is in ("/a/b" gives "/a", "/a" gives "/", "b" gives "").
std::string FolderOf(const std::string& path);
// The last part of a path ("/a/b.song" gives "b.song").
std::string NameOf(const std::string& path);
// Typed text read against the folder the dialog shows: an absolute path as
// it is, anything else inside the folder; "." and ".." parts are resolved and
// repeated separators dropped.
std::string ResolvePath(const std::string& folder, const std::string& typed);
// The name a saved file gets: a name with an extension has it replaced by
// ext, one without gets ext added ("demo" and "demo.txt" both give
// "demo.song"); an extension that is ext in another case is kept, as is a
// name when ext is empty. A leading dot does not start an extension. ext
// may list several (".wav;.flac"): a name with any of them keeps it, every
// other name gets the first.
std::string ApplySaveExtension(const std::string& name, const char* ext);

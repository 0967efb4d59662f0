/*
 * Joins, splits and normalises paths purely as text, without asking the file system whether a part
 * exists or is a link.
 */
#include "ui/FilePath.h"

#include <strings.h>

#include <cstring>
#include <vector>

std::string JoinPath(const std::string& folder, const std::string& name) {
  // A '/' put after an empty folder would make a relative name absolute.
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// After a trailing slash nothing is left for the name: "/a/b/" gives "/a/b" here and "" from
// NameOf.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For example "/songs" and "../a//b" join to "/songs/../a//b"; ".." removes "songs", the empty
// part is dropped, and "/a/b" remains.
std::string ResolvePath(const std::string& folder, const std::string& typed) {
  std::string whole = !typed.empty() && typed[0] == '/' ? typed : JoinPath(folder, typed);
  bool absolute = !whole.empty() && whole[0] == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= whole.size()) {
    size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(start, end - start);
    if (part == "..") {
      // A ".." that was kept must not be cancelled by the next one, so "../../x" stays whole. At
      // the root it is dropped: "/../x" gives "/x".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);  // above a relative start: kept
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

std::string ApplySaveExtension(const std::string& name, const char* ext) {
  if (!ext || !*ext || name.empty()) return name;
  // A list (".wav;.flac") keeps a name with any of its extensions and gives
  // every other name the first.
  std::vector<std::string> extensions;
  for (const char* at = ext; *at;) {
    const char* end = std::strchr(at, ';');
    std::string one(at, end ? size_t(end - at) : std::strlen(at));
    // Empty items are skipped and a missing dot is added, so "wav;;.flac" gives ".wav" and
    // ".flac".
    if (!one.empty()) extensions.push_back(one[0] == '.' ? one : "." + one);
    at = end ? end + 1 : at + std::strlen(at);
  }
  if (extensions.empty()) return name;
  // Expects a bare name; in a whole path this could find a dot in a folder's name.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + extensions[0];
  for (const std::string& extension : extensions)
    if (strcasecmp(name.c_str() + dot, extension.c_str()) == 0) return name;
  // Only the last extension goes: with ".song", "mix.v2.txt" becomes "mix.v2.song".
  return name.substr(0, dot) + extensions[0];
}

/*
 * Decides which file names a dialog lists. The constructor takes the first pair from the
 * zero-separated list and cuts its patterns at each ';'; Matches accepts a name as soon as one of
 * them fits.
 */
#include "ui/FileFilter.h"

#include <cctype>
#include <cstring>

const char CFileFilter::kDefaultList[] = "WAV Files (*.wav)\0*.wav\0";

namespace {
bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}
}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
  // Iterative matching with one back-track point for the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || SameLetter(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (star) {
      // The last '*' takes one more character and matching resumes behind it: with "*.wav" and
      // "a.b.wav" the star grows until it covers "a.b".
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

CFileFilter::CFileFilter(const char* list) {
  if (!list || !*list) list = kDefaultList;
  m_Description = list;
  // The patterns start behind the description's zero, so a non-empty list must hold a second
  // string, even an empty one.
  const char* patterns = list + std::strlen(list) + 1;
  std::string all = patterns;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string one = all.substr(start, end - start);
    if (!one.empty()) m_Patterns.push_back(one);
    start = end + 1;
  }
  if (m_Patterns.empty()) m_Patterns.push_back("*");  // a description alone filters nothing out
}

bool CFileFilter::Matches(const char* name) const {
  for (const std::string& pattern : m_Patterns)
    if (WildcardMatch(pattern.c_str(), name)) return true;
  return false;
}

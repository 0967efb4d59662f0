#pragma once
#include <string>
#include <vector>

// The filter of a file dialog: a list of description and pattern pairs, each
// zero-terminated, the list ending with an empty string, as the callers build
// it with "%s%c%s%c". The dialog shows the first pair. A pattern holds one or
// more wildcard patterns separated by ';' ("*.wav", "*.mid;*.midi"), matched
// against file names without regard to case (kick.WAV is a WAV file).
class CFileFilter {
public:
  // The studio's default when a caller gives none: WAV files.
  static const char kDefaultList[];

  // Null or an empty list gives the default.
  explicit CFileFilter(const char* list);
  const std::string& Description() const { return m_Description; }
  bool Matches(const char* name) const;

private:
  std::string m_Description;
  std::vector<std::string> m_Patterns;
};

// '*' any run of characters, '?' any one; letters match either case.
bool WildcardMatch(const char* pattern, const char* name);

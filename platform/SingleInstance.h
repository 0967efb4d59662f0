#pragma once
#include <string>

// One running copy per program directory. The first start claims the
// directory; a later start reaches the running copy, which comes to the front
// and redraws, and then ends itself. The claim is a local socket that the
// system takes away with the process, so a copy that crashed never blocks the
// next start.
class CSingleInstance {
public:
  enum class Claim { First, AnotherRunning, Unavailable };

  CSingleInstance() = default;
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  // First: this copy now holds the directory. AnotherRunning: a running copy
  // holds it and has been asked to come to the front (and to open
  // `openFile`, an absolute path, when one is given). Unavailable: neither
  // could be done (the program then runs without the guard).
  Claim ClaimDirectory(const char* programDir, const char* openFile = nullptr);
  // In the running copy: true once for every later start since the last
  // call, with the file it handed over in `openFile` (empty for none). Waits
  // at most a fraction of a second for a start that is still sending.
  bool TakeFrontRequest(std::string* openFile = nullptr);
  void Release();

private:
  int m_Listener = -1;
};

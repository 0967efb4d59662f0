/*
 * Scans the command line for a help or version option, prints the answer to the caller's stream
 * and reports whether it did.
 */
#include "app/ProgramOptions.h"

#include <cstring>

#ifndef QUAVRION_VERSION
#define QUAVRION_VERSION "0.0.0"
#endif

const char* ProgramVersion() { return QUAVRION_VERSION; }

bool AnswerInfoOption(int argc, const char* const* argv, const ProgramAbout& about, FILE* out) {
  // Starts at 1 because argv[0] is the program's name; the first match wins.
  for (int i = 1; i < argc; ++i) {
    // After "--" every argument is a file, even one named "--help".
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fprintf(out, "%s\n%s", about.usage, about.help);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(out, "%s %s\n", about.name, ProgramVersion());
      return true;
    }
  }
  return false;
}

#pragma once
#include <cstdio>

// The options every program answers the same way: --help prints the usage
// and what the program does on `out`, --version the program and its version.
// Returns true when one of them was on the command line and has been
// answered, so that the program ends with exit code 0.
struct ProgramAbout {
  const char* name;   // "quavrion-render"
  const char* usage;  // "usage: quavrion-render ..."
  const char* help;   // the lines after the usage, each ending in '\n'
};
bool AnswerInfoOption(int argc, const char* const* argv, const ProgramAbout& about, FILE* out);

// The version the build was made from ("1.0.0").
const char* ProgramVersion();

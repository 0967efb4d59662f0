// The renderer's command line from a hostile source: options and their
// values, then the input file's bytes. Whatever the line says, the command
// ends with one of its exit codes, and an output appears only on success.
// Input: [options, one a line][0 byte][input file ...]
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "app/RenderCommand.h"

namespace {
constexpr size_t kMaxArguments = 16;

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* end = static_cast<const uint8_t*>(memchr(data, 0, size));
  if (!end) return 0;
  std::vector<std::string> arguments(1, "quavrion-render");
  const char* text = reinterpret_cast<const char*>(data);
  for (const char* at = text; at < reinterpret_cast<const char*>(end);) {
    const char* line = static_cast<const char*>(memchr(at, '\n', reinterpret_cast<const char*>(end) - at));
    if (!line) line = reinterpret_cast<const char*>(end);
    arguments.emplace_back(at, line);
    at = line + 1;
    if (arguments.size() > kMaxArguments) return 0;
  }
  CFuzzFile input(end + 1, size - static_cast<size_t>(end + 1 - data), "input");
  if (!input.Path()) return 0;
  const std::string output = input.Folder() + "/output.wav";
  // Every render is cut to a few blocks (the last --seconds wins), and the
  // paths are ours: a line can add options, never a file to read or write.
  arguments.insert(arguments.end(), {"--seconds", "0.05", input.Path(), output});
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  FILE* messages = fopen("/dev/null", "w");
  if (!messages) return 0;
  const int code = RunRenderCommand(static_cast<int>(argv.size()), argv.data(), messages);
  fclose(messages);
  const bool written = Exists(output);
  unlink(output.c_str());
  if (code != RENDER_EXIT_OK && code != RENDER_EXIT_FAILED && code != RENDER_EXIT_BAD_INPUT) abort();
  if (written != (code == RENDER_EXIT_OK)) abort();
  return 0;
}

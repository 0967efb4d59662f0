#include "app/RenderCommand.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/ExportNames.h"
#include "app/SongRenderer.h"
#include "app/StemExport.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramGlobals.h"

namespace {

constexpr const char* kProgram = "quavrion-render";
constexpr const char* kUsage =
    "usage: quavrion-render [--by-channel | --gm] [--rate 44100|22050] [--mono] [--seconds S] "
    "{INPUT OUTPUT.wav | --stems FOLDER INPUT}";
constexpr double kQuietSeconds = 1.0;  // renders shorter than this show no progress

struct CommandLine {
  RenderOptions options;
  std::string output;
  std::string stemFolder;  // set: one WAV per channel into this folder
};

bool ParseNumber(const char* text, double* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end && *end == '\0';
}

// False with the reason in `error`.
bool Parse(int argc, const char* const* argv, CommandLine* line, std::string* error) {
  std::string positional[2];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    double number = 0.0;
    if (std::strcmp(arg, "--by-channel") == 0) {
      line->options.byChannel = true;
    } else if (std::strcmp(arg, "--gm") == 0) {
      line->options.generalMidi = true;
    } else if (std::strcmp(arg, "--mono") == 0) {
      line->options.stereo = false;
    } else if (std::strcmp(arg, "--rate") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (!ParseNumber(value, &number) || (number != 44100.0 && number != 22050.0)) {
        *error = "--rate takes 44100 or 22050";
        return false;
      }
      line->options.sampleRate = static_cast<int>(number);
    } else if (std::strcmp(arg, "--stems") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (!value || !*value) {
        *error = "--stems takes a folder";
        return false;
      }
      line->stemFolder = value;
    } else if (std::strcmp(arg, "--seconds") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (!ParseNumber(value, &number) || !(number > 0.0) || number > CSongRenderer::kMaxSeconds) {
        *error = "--seconds takes a length above 0 and up to 3600";
        return false;
      }
      line->options.seconds = number;
    } else if (arg[0] == '-' && arg[1] == '-') {
      *error = std::string("unknown option ") + arg;
      return false;
    } else if (count < 2) {
      positional[count++] = arg;
    } else {
      *error = "too many arguments";
      return false;
    }
  }
  const int needed = line->stemFolder.empty() ? 2 : 1;
  if (count != needed) {
    *error = needed == 2 ? "an input file and an output file are needed" : "--stems takes one input file";
    return false;
  }
  line->options.input = positional[0];
  if (needed == 2) line->output = positional[1];
  return true;
}

// The output can be created: its folder exists and takes a new file.
bool CanWrite(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  CAtomicFile probe;
  if (!probe.Open(path)) return false;
  probe.Abort();
  return true;
}

// Shows progress once a render has taken longer than a second.
struct ProgressLine {
  FILE* out = nullptr;
  int rate = 44100;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  bool shown = false;

  static void Report(void* context, uint64_t done, uint64_t expected) {
    auto* self = static_cast<ProgressLine*>(context);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - self->started).count();
    if (elapsed < kQuietSeconds) return;
    double doneSeconds = static_cast<double>(done) / self->rate;
    const double songSeconds = static_cast<double>(expected) / self->rate;
    if (doneSeconds <= songSeconds)
      std::fprintf(self->out, "\r%s: rendered %.1f s of %.1f s", kProgram, doneSeconds, songSeconds);
    else
      std::fprintf(self->out, "\r%s: rendered %.1f s, the tail after %.1f s", kProgram, doneSeconds, songSeconds);
    std::fflush(self->out);
    self->shown = true;
  }
  void End() {
    if (shown) std::fprintf(out, "\n");
    shown = false;
  }
};

int ExitCodeFor(RenderError error) {
  return error == RenderError::NoEngine || error == RenderError::Stalled ? RENDER_EXIT_FAILED
                                                                         : RENDER_EXIT_BAD_INPUT;
}

// The progress line of a stem export: the pass, then the render's own line.
struct StemProgressLine {
  ProgressLine line;
  int pass = -1;
  static void Report(void* context, int pass, int passes, uint64_t done, uint64_t expected) {
    auto* self = static_cast<StemProgressLine*>(context);
    if (pass != self->pass && self->line.shown) std::fprintf(self->line.out, "\n");
    if (pass != self->pass) self->line.shown = false;
    self->pass = pass;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - self->line.started).count();
    if (elapsed < kQuietSeconds) return;
    std::fprintf(self->line.out, "\r%s: %s %d of %d: %.1f s of %.1f s", kProgram, pass == 0 ? "mix" : "stem",
                 pass == 0 ? 1 : pass, pass == 0 ? 1 : passes - 1, static_cast<double>(done) / self->line.rate,
                 static_cast<double>(expected) / self->line.rate);
    std::fflush(self->line.out);
    self->line.shown = true;
  }
};

int RenderStems(const CommandLine& line, FILE* messages) {
  CStemExport stems;
  StemProgressLine progress;
  progress.line.out = messages;
  progress.line.rate = line.options.sampleRate;
  stems.SetProgress(&StemProgressLine::Report, &progress);
  const bool ok = stems.Export(line.options, line.stemFolder, SongTitle(line.options.input));
  progress.line.End();
  for (const std::string& warning : stems.Warnings())
    std::fprintf(messages, "%s: warning: %s\n", kProgram, warning.c_str());
  if (!ok) {
    std::fprintf(messages, "%s: %s\n", kProgram, stems.Message().c_str());
    return ExitCodeFor(stems.Error());
  }
  return RENDER_EXIT_OK;
}

}  // namespace

int RunRenderCommand(int argc, const char* const* argv, FILE* messages) {
  CommandLine line;
  std::string error;
  if (!Parse(argc, argv, &line, &error)) {
    std::fprintf(messages, "%s: %s (%s)\n", kProgram, error.c_str(), kUsage);
    return RENDER_EXIT_BAD_INPUT;
  }
  if (!line.stemFolder.empty()) return RenderStems(line, messages);
  // Checked first, so that a long render never ends in an unwritable file.
  if (!CanWrite(line.output)) {
    std::fprintf(messages, "%s: %s: cannot be written\n", kProgram, line.output.c_str());
    return RENDER_EXIT_BAD_INPUT;
  }
  CSongRenderer renderer;
  ProgressLine progress;
  progress.out = messages;
  progress.rate = line.options.sampleRate;
  renderer.SetProgress(&ProgressLine::Report, &progress);
  bool rendered = renderer.Render(line.options);
  progress.End();
  for (const std::string& warning : renderer.Warnings())
    std::fprintf(messages, "%s: warning: %s\n", kProgram, warning.c_str());
  if (!rendered) {
    std::fprintf(messages, "%s: %s\n", kProgram, renderer.Message().c_str());
    return ExitCodeFor(renderer.Error());
  }
  if (!renderer.WriteWav(line.output)) {
    std::fprintf(messages, "%s: %s\n", kProgram, renderer.Message().c_str());
    return RENDER_EXIT_BAD_INPUT;
  }
  return RENDER_EXIT_OK;
}

int RenderFirstDemoSong(const std::string& output, FILE* messages) {
  const std::string song = std::string(g_ProgramDir) + "/songs/" + kFirstDemoSong;
  const char* argv[] = {kProgram, song.c_str(), output.c_str()};
  int code = RunRenderCommand(3, argv, messages);
  if (code == RENDER_EXIT_OK)
    std::fprintf(messages, "quavrion: no display to open a window on; rendered %s to %s\n", song.c_str(),
                 output.c_str());
  return code;
}

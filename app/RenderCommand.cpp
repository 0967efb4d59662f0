/*
 * Turns a command line into one rendered sound file, a stream on standard output or a folder of
 * stems. RunRenderCommand answers help and version, has Parse fill a CommandLine, then either
 * hands over to RenderStems or checks the paths and the format before the engine starts. The
 * engine writes a WAV, straight to the output or into the temporary folder of a
 * CStandardOutputRender, where EncodeRender can convert it before a copy delivers it. Progress,
 * warnings and errors go to `messages`, which keeps standard output free for the sound.
 */
#include "app/RenderCommand.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ExportEncoder.h"
#include "app/ExportFormat.h"
#include "app/ExportNames.h"
#include "app/ProgramOptions.h"
#include "app/SongRenderer.h"
#include "app/StemExport.h"
#include "platform/AtomicFile.h"
#include "platform/FileKind.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"
#include "platform/TempFileRegistry.h"

namespace {

constexpr const char* kProgram = "quavrion-render";
constexpr const char* kUsage =
    "usage: quavrion-render [--by-channel | --gm] [--rate 44100|22050|48000|88200|96000] [--bits 16|24|32f] "
    "[--normalize | --loudness LUFS] [--quality Q] [--mono] [--seconds S] [--threads N] "
    "{INPUT OUTPUT.wav|.flac|.ogg|.mp3 | --stems FOLDER [--format wav|flac|ogg|mp3] INPUT}";
constexpr const char* kHelp =
    "Renders a song file (*.song) or a Standard MIDI File (*.mid) through the studio's engine to a\n"
    "sound file, much faster than real time; the same input gives the same bytes every time. The\n"
    "output's extension picks the format: .wav, .flac, .ogg (Vorbis) or .mp3 (where libsndfile writes\n"
    "it). OUTPUT '-' writes a WAV to standard output.\n"
    "\n"
    "  --by-channel      import a MIDI file by channel instead of by track\n"
    "  --gm              import a MIDI file as General MIDI (programs pick the bundled patches)\n"
    "  --rate R          44100 (default) or 22050 frames a second, the engine's own rates; 48000,\n"
    "                    88200 or 96000 are converted from 44100 (libsoxr, very high quality)\n"
    "  --bits B          16 (default), 24 or 32f (float) for WAV; 16 or 24 for FLAC\n"
    "  --normalize       bring the peak to -1 dBFS\n"
    "  --loudness LUFS   bring the integrated loudness to LUFS (e.g. -14), the peak at most -1 dBFS\n"
    "  --quality Q       Ogg Vorbis and MP3 quality, 0 to 10 (default 6)\n"
    "  --format F        the stems' format: wav (default), flac, ogg or mp3\n"
    "  --mono            one channel instead of two\n"
    "  --seconds S       render exactly S seconds (default: until the sound has died away)\n"
    "  --threads N       render the channels on N threads, 1 to 16 (default: one per processor)\n"
    "  --stems FOLDER    one WAV per channel with notes into FOLDER instead of the mix\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "\n"
    "Exit status: 0 done, 1 the engine could not run, 2 bad usage, input or output.\n";
// The output name that means standard output.
constexpr const char* kStandardOutput = "-";
constexpr double kQuietSeconds = 1.0;  // renders shorter than this show no progress
constexpr const char* kSecondsError = "--seconds takes a plain decimal length of at least one frame and up to 3600";

constexpr int kMaxThreads = CMixWorkers::kMaxThreads;

struct CommandLine {
  // One thread per processor unless told otherwise; the output is the same.
  CommandLine() { options.threads = 0; }
  RenderOptions options;
  std::string output;
  std::string stemFolder;  // set: one WAV per channel into this folder
  ExportFormat format;
  // Kept apart from the container, since "--format wav" asks for what is already the default and
  // Parse must still refuse it without --stems.
  bool formatGiven = false;  // --format
};

// A decimal number with an optional minus sign ("-14", "-23.5").
bool ParseSignedNumber(const char* text, double* value);

// Plain decimal numbers only ("2", "0.5", ".5"): no sign, exponent, hex,
// infinity or spaces, which strtod would all take.
bool ParseNumber(const char* text, double* value) {
  // An option at the end of the line has no value and passes null here, so the callers need no
  // test of their own.
  if (!text) return false;
  int digits = 0, points = 0;
  for (const char* c = text; *c; ++c) {
    if (*c >= '0' && *c <= '9') {
      ++digits;
    } else if (*c == '.' && ++points == 1) {
      // Only the first point gets here: in "1.2.3" the second one raises `points` to 2, fails the
      // test and is refused below.
      continue;
    } else {
      return false;
    }
  }
  // Refuses "" and ".", which pass the loop without a digit; "5." and ".5" go through.
  if (digits == 0) return false;
  *value = std::strtod(text, nullptr);
  // Several hundred digits overflow strtod to infinity although each character was fine.
  return std::isfinite(*value);
}

// Strips one minus and leaves the rest to ParseNumber: "-14" is read as 14 and negated, while
// "--14" fails here and in the second call too, because ParseNumber takes no sign.
bool ParseSignedNumber(const char* text, double* value) {
  if (text && text[0] == '-' && ParseNumber(text + 1, value)) {
    *value = -*value;
    return true;
  }
  return ParseNumber(text, value);
}

// The output frames a length gives at a rate, as the renderer counts them.
long long FramesFor(double seconds, int rate) { return std::llround(seconds * rate); }

// False with the reason in `error`.
bool Parse(int argc, const char* const* argv, CommandLine* line, std::string* error) {
  // Names are only collected in the loop; whether one or two are wanted is settled after it, since
  // --stems may follow them.
  std::string positional[2];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    double number = 0.0;
    if (std::strcmp(arg, "--by-channel") == 0) {
      line->options.byChannel = true;
    } else if (std::strcmp(arg, "--threads") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      // Zero is refused, so that it stays the default's way of asking for one thread per
      // processor.
      if (!ParseNumber(value, &number) || number != std::floor(number) || number < 1 || number > kMaxThreads) {
        *error = "--threads takes a whole number from 1 to 16";
        return false;
      }
      line->options.threads = static_cast<int>(number);
    } else if (std::strcmp(arg, "--gm") == 0) {
      line->options.generalMidi = true;
    } else if (std::strcmp(arg, "--mono") == 0) {
      line->options.stereo = false;
    } else if (std::strcmp(arg, "--rate") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      // The 1e6 bound comes before the cast because converting a double too large for an int is
      // undefined; the floor test stops 44100.5 from being cut to 44100.
      if (!ParseNumber(value, &number) || number != std::floor(number) || number > 1e6 ||
          !IsExportRate(static_cast<int>(number))) {
        *error = "--rate takes 44100, 22050, 48000, 88200 or 96000";
        return false;
      }
      line->format.rate = static_cast<int>(number);
      // The engine gets its own rate, not the requested one: for 48000 it renders at 44100 and the
      // conversion follows afterwards.
      line->options.sampleRate = line->format.EngineRate();
    } else if (std::strcmp(arg, "--bits") == 0) {
      if (!ParseExportBits(i + 1 < argc ? argv[++i] : nullptr, &line->format.bits)) {
        *error = "--bits takes 16, 24 or 32f";
        return false;
      }
    } else if (std::strcmp(arg, "--normalize") == 0) {
      line->format.normalize = true;
    } else if (std::strcmp(arg, "--loudness") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (!ParseSignedNumber(value, &number) || number < -70.0 || number > 0.0) {
        *error = "--loudness takes a level in LUFS from -70 to 0, such as -14";
        return false;
      }
      line->format.loudness = true;
      line->format.loudnessLufs = number;
    } else if (std::strcmp(arg, "--quality") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (!ParseNumber(value, &number) || number > 10.0) {
        *error = "--quality takes a number from 0 to 10";
        return false;
      }
      line->format.quality = number / 10.0;
    } else if (std::strcmp(arg, "--format") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      // The added point turns "flac" into ".flac", so that the name goes through the same lookup
      // as an output path's extension.
      if (!value || !ContainerForPath(std::string(".") + value, &line->format.container)) {
        *error = "--format takes wav, flac, ogg or mp3";
        return false;
      }
      line->formatGiven = true;
    } else if (std::strcmp(arg, "--stems") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      // An empty name is refused because an empty `stemFolder` means that no stems were asked for.
      if (!value || !*value) {
        *error = "--stems takes a folder";
        return false;
      }
      line->stemFolder = value;
    } else if (std::strcmp(arg, "--seconds") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (!ParseNumber(value, &number) || !(number > 0.0) || number > CSongRenderer::kMaxSeconds) {
        *error = kSecondsError;
        return false;
      }
      line->options.seconds = number;
    } else if (arg[0] == '-' && arg[1] == '-') {
      *error = std::string("unknown option ") + arg;
      // Only two dashes make an unknown option: a single "-" has to fall through to the names,
      // where it stands for standard output.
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
  // Checked once the rate is known, wherever it stood on the line.
  if (line->options.seconds > 0.0 && FramesFor(line->options.seconds, line->options.sampleRate) < 1) {
    *error = kSecondsError;
    // At 44100, 0.00001 s gives 0.441, which rounds to 0 frames and is refused; 0.00002 s gives
    // 0.882, which rounds to 1 and passes.
    return false;
  }
  line->options.input = positional[0];
  if (needed == 2) line->output = positional[1];
  if (needed == 2 && line->formatGiven) {
    *error = "--format is for --stems; a file's extension gives its format";
    return false;
  }
  return true;
}

// Takes the format from the output's extension: never a WAV under another
// name. False with the reason in `error`.
bool ChooseFormat(CommandLine* line, std::string* error) {
  // Stems and standard output have no extension to read: their container stays as Parse left it,
  // and only Problem() judges the format.
  if (line->stemFolder.empty() && line->output != kStandardOutput &&
      !ContainerForPath(line->output, &line->format.container)) {
    *error = line->output + ": unknown extension: the output must end in .wav, .flac, .ogg or .mp3";
    return false;
  }
  *error = line->format.Problem();
  return error->empty();
}

// The output can be created: its folder exists and takes a new file.
bool CanWrite(const std::string& path) {
  // Opens the output through the same class that CopyInto uses and gives it up at once, without
  // the Commit() that would put a file in place.
  CAtomicFile probe;
  if (!probe.Open(path)) return false;
  probe.Abort();
  return true;
}

// Why the paths cannot be used, or empty. Nothing has opened either yet: a
// FIFO would block the first read forever, and an output that is the input,
// a device or a folder must never be replaced.
std::string CheckPaths(const CommandLine& line) {
  const char* input = line.options.input.c_str();
  if (line.output == kStandardOutput)
    return KindOfFile(input) == FileKind::Other ? line.options.input + ": not a regular file" : std::string();
  const char* output = line.output.c_str();
  if (KindOfFile(input) == FileKind::Other) return line.options.input + ": not a regular file";
  if (KindOfFile(output) == FileKind::Other) return line.output + ": not a regular file";
  if (IsSameFile(input, output)) return line.output + ": is the input file";
  // The probe comes last, so that nothing is opened on a path the tests above have refused.
  if (!CanWrite(line.output)) return line.output + ": cannot be written";
  return std::string();
}

// Shows progress once a render has taken longer than a second.
struct ProgressLine {
  FILE* out = nullptr;
  int rate = 44100;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  bool shown = false;

  // Called back during the render with `context` pointing at this struct. The counts are frames at
  // the engine's rate: 441000 of 882000 at 44100 reads as 10.0 s of 20.0 s.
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
    // The text starts with \r and has no line break, so a buffered stream would hold it back
    // without the flush.
    std::fflush(self->out);
    self->shown = true;
  }
  // Moves off the \r line so that the next message starts on a fresh one. Prints nothing when no
  // progress was shown, and clearing `shown` makes a second call do nothing.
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
    // Ends the previous pass's line, which \r would otherwise write over. This has to read `shown`
    // before the next line clears it.
    if (pass != self->pass && self->line.shown) std::fprintf(self->line.out, "\n");
    if (pass != self->pass) self->line.shown = false;
    self->pass = pass;
    // `started` is not reset between passes, so the quiet second counts from the start of the
    // whole export.
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - self->line.started).count();
    if (elapsed < kQuietSeconds) return;
    // Pass 0 is the mix and the rest are stems, counted without it: with 5 passes, pass 0 prints
    // "mix 1 of 1" and pass 3 prints "stem 3 of 4".
    std::fprintf(self->line.out, "\r%s: %s %d of %d: %.1f s of %.1f s", kProgram, pass == 0 ? "mix" : "stem",
                 pass == 0 ? 1 : pass, pass == 0 ? 1 : passes - 1, static_cast<double>(done) / self->line.rate,
                 static_cast<double>(expected) / self->line.rate);
    std::fflush(self->line.out);
    self->line.shown = true;
  }
};

// Does without CheckPaths, which tests a single output path: `output` is empty here, and the
// folder is left to CStemExport.
int RenderStems(CommandLine line, FILE* messages) {
  std::string error;
  if (!ChooseFormat(&line, &error)) {
    std::fprintf(messages, "%s: %s\n", kProgram, error.c_str());
    return RENDER_EXIT_BAD_INPUT;
  }
  CStemExport stems;
  stems.SetFormat(line.format);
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

// A WAV file's header holds its length, known only once the render is done,
// and a pipe cannot be written back to: the render goes to a file of its own
// in the temporary folder, which is then copied out and removed. False with
// the reason in `error`.
class CStandardOutputRender {
public:
  // The destructor clears up, so RunRenderCommand can return anywhere after Make() without a
  // removal of its own.
  ~CStandardOutputRender() { Remove(); }
  bool Make(std::string* error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quavrion-render-XXXXXX";
    // mkdtemp writes the folder's final name over the X characters, so it needs a writable buffer
    // that ends in a null.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) {
      *error = "no temporary folder for the output can be made in " + pattern.substr(0, pattern.rfind('/'));
      return false;
    }
    // Set only once the folder exists: an empty `m_Folder` tells Remove() that there is nothing to
    // delete.
    m_Folder = folder.data();
    m_File = m_Folder + "/render.wav";
    m_Encoded = m_Folder + "/export.wav";
    m_FolderSlot = CTempFileRegistry::Add(m_Folder.c_str());
    m_FileSlot = CTempFileRegistry::Add(m_File.c_str());
    m_EncodedSlot = CTempFileRegistry::Add(m_Encoded.c_str());
    return true;
  }
  // The engine's render.
  const std::string& Path() const { return m_File; }
  // The render converted to the export's format, when standard output takes it.
  const std::string& EncodedPath() const { return m_Encoded; }
  // Leaves `out` open for its owner and reports whether all of the file arrived; 150000 bytes go
  // as 65536, 65536 and 18928. After a failure part of the data may already be written, which is
  // why CopyInto commits only on success.
  bool CopyTo(const std::string& path, FILE* out) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    char buffer[65536];
    bool ok = true;
    size_t got = 0;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, got, out) == got;
    // fread returns 0 at the end and on an error alike, so ferror tells them apart; the flush
    // brings out a write error, such as a full disk, that buffering has held back.
    ok = ok && !std::ferror(in) && std::fflush(out) == 0;
    std::fclose(in);
    return ok;
  }

  // Whole or not at all, as a render's own file.
  bool CopyInto(const std::string& path, const std::string& target) {
    CAtomicFile file;
    FILE* out = file.Open(target);
    if (!out || !CopyTo(path, out)) return false;
    return file.Commit();
  }

private:
  void Remove() {
    if (m_Folder.empty()) return;
    // The files go first because rmdir takes only an empty folder. A file that was never made just
    // fails its unlink, which is ignored. The registry slots are given back after the removals
    // have been tried.
    unlink(m_File.c_str());
    unlink(m_Encoded.c_str());
    rmdir(m_Folder.c_str());
    CTempFileRegistry::Remove(m_EncodedSlot);
    CTempFileRegistry::Remove(m_FileSlot);
    CTempFileRegistry::Remove(m_FolderSlot);
    m_Folder.clear();
  }
  std::string m_Folder;
  std::string m_File;
  std::string m_Encoded;
  int m_FolderSlot = -1;
  int m_FileSlot = -1;
  int m_EncodedSlot = -1;
};

// Converts the engine's render to the export's format and level; false
// with the reason printed.
bool EncodeRender(const std::string& render, const ExportFormat& format, const std::string& output, FILE* messages) {
  CExportEncoder encoder;
  double gain = 1.0;
  // Measuring comes first because the gain depends on the whole render, not on the part encoded so
  // far. When it fails, Encode is not run and the encoder's error is printed below.
  const bool ok = encoder.MeasureGain(render, format, &gain) && encoder.Encode(render, format, gain, output);
  for (const std::string& note : encoder.Notes()) std::fprintf(messages, "%s: %s\n", kProgram, note.c_str());
  if (!ok) std::fprintf(messages, "%s: %s\n", kProgram, encoder.Error().c_str());
  return ok;
}

}  // namespace

int RunRenderCommand(int argc, const char* const* argv, FILE* messages) {
  if (AnswerInfoOption(argc, argv, ProgramAbout{kProgram, kUsage, kHelp}, stdout)) return RENDER_EXIT_OK;
  CommandLine line;
  std::string error;
  if (!Parse(argc, argv, &line, &error)) {
    std::fprintf(messages, "%s: %s (%s)\n", kProgram, error.c_str(), kUsage);
    return RENDER_EXIT_BAD_INPUT;
  }
  if (!line.stemFolder.empty()) return RenderStems(line, messages);
  // Checked first, so that a long render never ends in an unwritable file.
  std::string pathError = CheckPaths(line);
  // The test matters: ChooseFormat assigns its own result to `pathError`, empty when all is well,
  // and would wipe out a path problem.
  if (pathError.empty()) ChooseFormat(&line, &pathError);
  if (!pathError.empty()) {
    std::fprintf(messages, "%s: %s\n", kProgram, pathError.c_str());
    return RENDER_EXIT_BAD_INPUT;
  }
  CStandardOutputRender piped;
  const bool toStandardOutput = line.output == kStandardOutput;
  // Every other format is made from the engine's own 16-bit WAV.
  const bool encode = !line.format.IsEngineWav();
  // A plain WAV to a named file needs no temporary folder. The other cases do: a pipe cannot take
  // the header afterwards, and the encoder reads a finished render.
  if ((toStandardOutput || encode) && !piped.Make(&error)) {
    std::fprintf(messages, "%s: %s\n", kProgram, error.c_str());
    return RENDER_EXIT_FAILED;
  }
  CSongRenderer renderer;
  ProgressLine progress;
  progress.out = messages;
  progress.rate = line.options.sampleRate;
  renderer.SetProgress(&ProgressLine::Report, &progress);
  // Streamed: the memory stays the same whatever the length, and the file
  // appears only once it is whole.
  bool rendered = renderer.RenderToWav(line.options, toStandardOutput || encode ? piped.Path() : line.output);
  progress.End();
  for (const std::string& warning : renderer.Warnings())
    std::fprintf(messages, "%s: warning: %s\n", kProgram, warning.c_str());
  if (!rendered) {
    std::fprintf(messages, "%s: %s\n", kProgram, renderer.Message().c_str());
    return ExitCodeFor(renderer.Error());
  }
  // A FLAC for a file goes from Path() to EncodedPath() and then through CopyInto to the output. A
  // plain WAV for standard output goes from Path() straight through CopyTo. A plain WAV for a file
  // is already in place, and neither copy runs.
  const std::string& finished = encode ? piped.EncodedPath() : piped.Path();
  if (encode && !EncodeRender(piped.Path(), line.format, finished, messages))
    return ExitCodeFor(RenderError::WriteFailed);
  if (encode && !toStandardOutput && !piped.CopyInto(finished, line.output)) {
    std::fprintf(messages, "%s: %s: cannot be written\n", kProgram, line.output.c_str());
    return ExitCodeFor(RenderError::WriteFailed);
  }
  if (toStandardOutput && !piped.CopyTo(finished, stdout)) {
    std::fprintf(messages, "%s: the WAV could not be written to standard output\n", kProgram);
    return RENDER_EXIT_BAD_INPUT;
  }
  return RENDER_EXIT_OK;
}

int RenderFirstDemoSong(const std::string& output, FILE* messages) {
  const std::string song = CurrentFileLocations().bundledSongs + "/" + kFirstDemoSong;
  // argv[0] is filled in because parsing starts at 1. Going through RunRenderCommand gives this
  // start the same checks and defaults as a typed command.
  const char* argv[] = {kProgram, song.c_str(), output.c_str()};
  int code = RunRenderCommand(3, argv, messages);
  if (code == RENDER_EXIT_OK)
    std::fprintf(messages, "quavrion: no display to open a window on; rendered %s to %s\n", song.c_str(),
                 output.c_str());
  return code;
}

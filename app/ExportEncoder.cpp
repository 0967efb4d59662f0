/*
 * Reads a 16-bit render block by block and passes it to one of two sinks: a loudness meter that
 * works out a gain, or a writer that applies the gain and stores the result. Both go through the
 * same Stream, so the level is measured on the frames after any rate conversion, just as they will
 * be written. A caller runs MeasureGain first and hands its gain to Encode. The channel count is
 * known only once Stream has opened the WAV, which is why meter and writer are created at the
 * first block.
 */
#include "app/ExportEncoder.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/LoudnessMeter.h"
#include "platform/Resampler.h"
#include "platform/SoundFileReader.h"
#include "platform/SoundFileWriter.h"

namespace {

constexpr size_t kBlockFrames = 8192;
constexpr double kFullScale = 32768.0;
// The most output frames one input frame makes (22050 or 44100 to 96000), with room.
constexpr size_t kMostOutPerIn = 5;

double FromDb(double db) { return std::pow(10.0, db / 20.0); }
double ToDb(double gain) { return 20.0 * std::log10(gain); }

}  // namespace

bool CExportEncoder::Fail(const std::string& why) {
  m_Error = why;
  return false;
}

// The sink gets int16_t frames when the rate stays and float frames when it is converted, so it
// must accept both. A sink that returns false stops the stream without setting m_Error, which lets
// Encode tell its own write failure from a read or resampler error.
template <typename Sink>
bool CExportEncoder::Stream(const std::string& wav, const ExportFormat& format, Sink&& sink) {
  CSoundFileReader reader;
  if (!reader.Open(wav.c_str())) return Fail(wav + ": " + reader.Error());
  m_Channels = reader.Channels();
  const size_t channels = size_t(m_Channels);
  std::vector<int32_t> in(kBlockFrames * channels);
  std::vector<int16_t> shorts(kBlockFrames * channels);
  std::vector<float> floats(kBlockFrames * channels);
  std::vector<float> out(kBlockFrames * kMostOutPerIn * channels);
  CResampler resampler;
  const bool resample = reader.Rate() != format.rate;
  if (resample && !resampler.Open(reader.Rate(), format.rate, m_Channels)) return Fail(resampler.Error());
  for (;;) {
    const int64_t got = reader.ReadInt(in.data(), int64_t(kBlockFrames));
    if (got < 0) return Fail(wav + ": " + reader.Error());
    const size_t values = size_t(got) * channels;
    // The sample sits in the upper half of the 32-bit value: 0x12340000 gives 0x1234.
    for (size_t i = 0; i < values; ++i) shorts[i] = int16_t(in[i] >> 16);
    if (!resample) {
      if (got == 0) return true;
      if (!sink(shorts.data(), size_t(got))) return false;
      continue;
    }
    for (size_t i = 0; i < values; ++i) floats[i] = float(shorts[i] / kFullScale);
    // An empty read flushes the filter's tail.
    size_t fed = 0;
    // The resampler may take fewer frames than it is offered, so the rest is offered again from
    // `fed` on. After the last block `from` is null, and the loop goes on until a call makes no
    // more frames.
    do {
      size_t taken = 0;
      const float* from = got ? floats.data() + fed * channels : nullptr;
      const int64_t made = resampler.Process(from, size_t(got) - fed, &taken, out.data(), out.size() / channels);
      if (made < 0) return Fail(resampler.Error());
      if (made > 0 && !sink(out.data(), size_t(made))) return false;
      fed += taken;
      if (got == 0 && made == 0) return true;
    } while (fed < size_t(got) || got == 0);
  }
}

bool CExportEncoder::MeasureGain(const std::string& wav, const ExportFormat& format, double* gain) {
  *gain = 1.0;
  m_Notes.clear();
  if (!format.normalize && !format.loudness) return true;
  std::vector<float> scratch;
  CLoudnessMeter* meter = nullptr;
  std::vector<CLoudnessMeter> holder;
  auto measure = [&](const auto* frames, size_t count) {
    if (!meter) {
      holder.emplace_back(format.rate, m_Channels);
      meter = &holder.back();
    }
    scratch.resize(count * size_t(m_Channels));
    for (size_t i = 0; i < scratch.size(); ++i) scratch[i] = float(frames[i]);
    // Shorts are brought to the -1..1 range here, 16384 becoming 0.5; resampled floats are in it
    // already.
    if (sizeof(frames[0]) == sizeof(int16_t))
      for (float& v : scratch) v = float(v / kFullScale);
    meter->Add(scratch.data(), count);
    return true;
  };
  if (!Stream(wav, format, measure)) return false;
  const double peak = meter ? meter->Peak() : 0.0;
  // Covers a render without frames too, where no meter was made. Dividing by a zero peak below
  // would give an infinite gain.
  if (!(peak > 0.0)) {
    m_Notes.push_back("the render is silent: its level stays as it is");
    return true;
  }
  // A peak of 0.5 (-6.0 dBFS) gives 0.891 / 0.5 = 1.78, or +5.0 dB.
  const double peakGain = FromDb(kNormalizePeakDb) / peak;
  char note[160];
  if (format.loudness) {
    const double lufs = meter->IntegratedLufs();
    // At -20 LUFS with a target of -14 the wish is +6 dB. With a peak of 0.5 only +5.0 dB fits, so
    // the gain is lowered to that and the note reports -15.0 LUFS. A render too quiet to measure
    // is raised by its peak instead.
    double wanted = lufs > CLoudnessMeter::kSilence ? FromDb(format.loudnessLufs - lufs) : peakGain;
    if (wanted > peakGain) {
      std::snprintf(note, sizeof note, "%.1f LUFS would clip: the peak is held at -1 dBFS (%.1f LUFS)",
                    format.loudnessLufs, lufs + ToDb(peakGain));
      m_Notes.push_back(note);
      wanted = peakGain;
    }
    *gain = wanted;
    std::snprintf(note, sizeof note, "loudness %.1f LUFS, changed by %+.1f dB", lufs, ToDb(wanted));
  } else {
    *gain = peakGain;
    std::snprintf(note, sizeof note, "peak %.1f dBFS, normalized by %+.1f dB", ToDb(peak), ToDb(peakGain));
  }
  m_Notes.push_back(note);
  return true;
}

bool CExportEncoder::Encode(const std::string& wav, const ExportFormat& format, double gain,
                            const std::string& output) {
  // Has to be emptied first: an empty m_Error after a failure means below that the writer's error
  // is the one to report.
  m_Error.clear();
  const std::string problem = format.Problem();
  if (!problem.empty()) return Fail(problem);
  CSoundFileWriter writer;
  bool opened = false;
  std::vector<float> scaled;
  // Shorts go in exactly, except into a float file, which libsndfile would
  // fill with unscaled values: they are divided by 32768 here, exactly too.
  const bool exact = gain == 1.0 && format.FileType() != SoundFileType::WavFloat;
  auto open = [&]() {
    opened = writer.Open(output.c_str(), format.FileType(), m_Channels, format.rate, format.quality);
    return opened;
  };
  auto write = [&](const auto* frames, size_t count) {
    if (!opened && !open()) return false;
    // Decided at compile time, because WriteShort is called with the frames as they are and must
    // not be compiled for float ones.
    if constexpr (sizeof(frames[0]) == sizeof(int16_t)) {
      if (exact) return writer.WriteShort(frames, count);
      scaled.resize(count * size_t(m_Channels));
      for (size_t i = 0; i < scaled.size(); ++i) scaled[i] = float(frames[i] / kFullScale * gain);
    } else {
      scaled.resize(count * size_t(m_Channels));
      for (size_t i = 0; i < scaled.size(); ++i) scaled[i] = float(frames[i] * gain);
    }
    return writer.WriteFloat(scaled.data(), count);
  };
  // A render without frames never calls the sink, so the output is opened here and an empty file
  // still gets written. Close counts as part of the export: its failure fails the whole.
  if (!Stream(wav, format, write) || (!opened && !open()) || !writer.Close())
    return m_Error.empty() ? Fail(output + ": " + writer.Error()) : false;
  return true;
}

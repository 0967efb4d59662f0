#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Loop modes of a sample.
constexpr uint8_t LOOP_NONE = 0;   // play once
constexpr uint8_t LOOP_WHOLE = 1;  // repeat the whole sample
constexpr uint8_t LOOP_RANGE = 2;  // repeat between the loop points

// Waveform codes of GenerateWaveform.
constexpr int WAVEFORM_SINE = 1;
constexpr int WAVEFORM_SQUARE = 2;
constexpr int WAVEFORM_SAW = 3;
constexpr int WAVEFORM_TRIANGLE = 4;

// What reading a sample record found.
enum class SampleRecordResult {
  Loaded,  // a non-empty sample
  Empty,   // the 4-byte record of an empty sample
  Failed,  // cut short, out of range or out of memory
};

// The one container for sound data: wave tables, pad sounds, the sampler's
// sample and the metronome click. Data is signed 16-bit, or unsigned 8-bit
// (centre 128) while m_Is8Bit is set; stereo data is interleaved until
// ToMono. Owners convert every load to 16-bit mono before playing it.
//
// Nothing here takes the audio lock: an owner whose sample is being played
// loads into a spare CSample and exchanges it with Swap under the lock.
class CSample {
public:
  // The most samples a WAV file may give (all channels counted): 128 MB of
  // 16-bit data, 25 minutes of mono at 44100 Hz. Larger files are refused
  // before anything is allocated; MS ADPCM decodes to four times its size.
  static constexpr uint64_t kMaxWavSamples = uint64_t{1} << 26;

  CSample() = default;
  virtual ~CSample();
  CSample(const CSample&) = delete;
  CSample& operator=(const CSample&) = delete;

  // Drops the data (releasing it when owned); the sample is then empty.
  void Clear();
  // Any sound file: the program's own reader takes 8 and 16-bit PCM WAV and
  // MS ADPCM, libsndfile the rest (see CSoundFileImport). On failure `why`,
  // when given, names the file's format and the reason.
  bool LoadWavFile(const char* path, std::string* why = nullptr);
  // A WAV image in memory, mono only. The data is used in place unless
  // `copy` is set (or it must be decoded or realigned); the image must then
  // outlive the sample.
  bool LoadWavImage(const uint8_t* image, size_t size, bool copy);
  // The program's own resource of type "WAVE".
  bool LoadWaveResource(const char* name);
  bool To16Bit();
  bool ToMono();
  bool CreateSilent(unsigned count);
  // One cycle of WAVEFORM_* lasting 1/55.125 s at the output rate preference.
  bool GenerateWaveform(int type);
  void SetRootNote(int note);
  // End 0 means the whole sample. False, changing nothing, when a point lies
  // beyond the length or a loop would end at or before its start.
  bool SetLoop(int mode, unsigned start, unsigned end);
  // The 16-bit sample at i, clamped into the sample; 0 when empty.
  int SampleAt(int64_t i) const;
  bool HasData() const { return m_Data != nullptr && m_Length > 0; }
  // Exchanges every field with `other`; cheap enough to run under the lock.
  void Swap(CSample& other);

  // The sampler chunk of a WAV file (or the loop of an AIFF file's markers),
  // read on its own; touches no sample. `end` is exclusive.
  static bool ReadLoopInfo(const char* path, unsigned* start, unsigned* end, int* unityNote);

  // The sample record of patch and song files.
  SampleRecordResult LoadRecord(FILE* file);
  // True only for a non-empty record.
  bool Load(FILE* file) { return LoadRecord(file) == SampleRecordResult::Loaded; }
  bool Save(FILE* file) const;

  int16_t* m_Data = nullptr;  // 4-byte aligned; bytes while m_Is8Bit
  bool m_Is8Bit = false;
  int m_Rate = 44100;     // Hz
  unsigned m_Length = 0;  // samples, left and right counted apart
  uint8_t m_LoopMode = LOOP_NONE;
  bool m_IsStereo = false;
  unsigned m_LoopEnd = 0;  // exclusive
  unsigned m_LoopStart = 0;
  int m_RootFreq = 440;  // Hz at which the sample sounds at its own rate
  bool m_OwnsData = false;

private:
  // Takes over a block of `length` samples as this sample's owned data.
  void Adopt(int16_t* data, unsigned length);
  bool ReadSoundFile(const char* path, std::string* why);
  bool LoadOwnWav(class CWavSource& source);
  // Reads the "data" chunk in the layout of `format`; `inPlace` is the
  // chunk's bytes when they may be used without a copy.
  bool LoadWavData(class CWavSource& source, const struct WavFormat& format,
                   const struct WavChunk& chunk, const uint8_t* inPlace);
};

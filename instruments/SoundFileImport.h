#pragma once
#include <cstdint>
#include <string>

// Reads any sound file libsndfile knows into the sampler's 16-bit samples:
// integer codings are rounded to the nearest step (ties up), float codings
// get seeded TPDF dither first, so that the same file always loads as the
// same samples. Mono stays mono and stereo stays interleaved stereo; three to
// eight channels are mixed down to stereo (below); more are refused.
//
// Mix-down of the usual layouts in WAV channel order, each output scaled so
// that it cannot clip (left shown; right takes the right-hand channels):
//   3: L R C           L' = (L + 0.707 C) / 1.707
//   4: L R Ls Rs       L' = (L + 0.707 Ls) / 1.707
//   5: L R C Ls Rs     L' = (L + 0.707 C + 0.707 Ls) / 2.414
//   6: L R C LFE Ls Rs as 5, the LFE left out
//   7: L R C LFE Cs Ls Rs  as 5, with 0.5 Cs on both sides (/ 2.914)
//   8: L R C LFE Ls Rs Lss Rss  as 5, with 0.707 of each side pair (/ 3.121)
class CSoundFileImport {
public:
  CSoundFileImport() = default;
  ~CSoundFileImport();
  CSoundFileImport(const CSoundFileImport&) = delete;
  CSoundFileImport& operator=(const CSoundFileImport&) = delete;

  // Reads the whole file. `maxSamples` counts the samples held (after the
  // mix-down); a file whose header claims more is refused before anything is
  // allocated, and one that turns out longer while it decodes is refused then.
  // False with Why() naming the format and the reason.
  bool Read(const char* path, uint64_t maxSamples);

  // Hands over the new[] block of Length() samples; the import then holds none.
  int16_t* Release();
  unsigned Length() const { return m_Length; }
  bool IsStereo() const { return m_Stereo; }
  int Rate() const { return m_Rate; }
  const std::string& Why() const { return m_Why; }
  // False when libsndfile did not recognise the file at all: Why() then names
  // no format.
  bool Opened() const { return m_Opened; }

  static constexpr int kMaxChannels = 8;

private:
  // Room for `more` samples beyond Length(); false past the limit or out of memory.
  bool Reserve(uint64_t more, uint64_t maxSamples);
  bool Fail(const std::string& why);

  int16_t* m_Data = nullptr;
  uint64_t m_Capacity = 0;
  unsigned m_Length = 0;
  bool m_Stereo = false;
  bool m_Opened = false;
  int m_Rate = 0;
  std::string m_Why;
};

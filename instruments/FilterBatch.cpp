/*
 * Runs the resonant low-pass filters gathered for one block in the widest groups the processor
 * allows. The order is Reset, the Adds, then one Run, which packs the slots into m_Lanes and gives
 * groups of 32 to RunVectors, groups of up to 16 to RunShort and what is left to
 * ResonantLowPassLanes. The vector paths overwrite a lane's x in place and put its two
 * accumulators back into its state for the next block. Step8 and Step4 are the same integer step,
 * so they have to change together, or a voice would sound different depending on how many lanes
 * share its block.
 */
#include "instruments/FilterBatch.h"

#include <algorithm>

#include "instruments/ResonantFilterLaneView.h"
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Decides only whether the vector code is compiled: it needs the target attributes and
// __builtin_cpu_supports. Whether the processor can run it is asked at run time by HasShortVectors
// and HasFilterVectors.
#define QUAVRION_FILTER_VECTORS 1
#endif
// GCC 12 reports the placeholder operand inside its own AVX-512 header's
// unmasked intrinsics as maybe uninitialized: a known false positive.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Only the counters are cleared; old lanes stay in m_Added but lie beyond m_Used, so Gather does
// not reach them. Must not overlap an Add, which reads m_Samples and counts up m_Used.
void CFilterBatch::Reset(int samples) {
  std::fill(m_Used, m_Used + kSlots, 0);
  m_Count = 0;
  m_Samples = samples;
}

// Writes nothing but the slot's own row and counter, so threads with different slots do not
// collide, while two threads on one slot would. The lane is copied as pointers: its state and
// arrays have to stay alive and in place until Run returns.
bool CFilterBatch::Add(int slot, const ResonantFilterLane& lane, int samples) {
  if (slot < 0 || slot >= kSlots || m_Used[slot] >= kRoom || samples != m_Samples) return false;
  m_Added[slot][m_Used[slot]++] = lane;
  return true;
}

// Closes the gaps between slots: slots holding 2, 0 and 3 lanes give lanes 0..4 in slot order. At
// most 16 x 8 = 128 lanes result. The slots stay filled, so a second Run without a Reset would
// filter the same buffers again.
void CFilterBatch::Gather() {
  m_Count = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    for (int k = 0; k < m_Used[slot]; ++k) m_Lanes[m_Count++] = m_Added[slot][k];
}

void CFilterBatch::Run() {
  Gather();
  const int lanes = m_Count;
  int first = 0;
  // Four whole 512-bit vectors at a time while there are lanes for them;
  // fewer wait on their own latency, and the rest does better as 256-bit
  // chains, up to four side by side, topped up with idle lanes. A few lanes
  // run as fast in plain registers.
  const int wide = kVectors * kVectorLanes;
  while (lanes - first >= wide && m_Samples <= kMaxSamples && RunVectors(first, kVectors)) first += wide;
  // 4 x 4 = 16 lanes at most in one RunShort call. With 45 lanes, 32 go to RunVectors and 13 come
  // here, filled up with 3 idle ones; with 35, the last 3 are below kShortFrom and go to the plain
  // call at the end.
  const int chains = kShortLanes * kShortVectors;
  // The length test guards the fixed buffers: the stage and the idle arrays have room for
  // kMaxSamples samples, so a longer block skips both vector paths.
  while (lanes - first >= kShortFrom && m_Samples <= kMaxSamples) {
    const int count = std::min(lanes - first, chains);
    if (!RunShort(first, count)) break;
    // Advances by the real lanes only, not by the idle ones PadTo may have put after them.
    first += count;
    m_Count = lanes;  // the idle lanes go
  }
  m_Count = lanes;
  // Takes the last one to three lanes, or all that remain when the processor lacks the vectors or
  // the block is too long.
  if (first < lanes) ResonantLowPassLanes(m_Lanes + first, lanes - first, m_Samples);
}

// `count` is a position in m_Lanes, not a number of lanes to add. It can lie below m_Count: with
// 20 lanes the first group of 16 calls PadTo(16), which adds nothing but lowers m_Count to 16. Run
// must then restore m_Count, or PadTo(20) for the last four would overwrite real lanes with idle
// ones.
void CFilterBatch::PadTo(int count) {
  std::fill(m_IdleX, m_IdleX + m_Samples, 0);
  for (int v = m_Count; v < count; ++v) {
    // The idle lanes can share one x because zero input, cutoff and feedback on a fresh state give
    // zeros back. They are marked steady so that they don't push a steady group onto the slower
    // per-sample path.
    m_IdleStates[v - m_Count] = ResonantFilterState{};
    m_Lanes[v] = {&m_IdleStates[v - m_Count], m_IdleX, m_IdleZero, m_IdleZero, true};
  }
  m_Count = count;
}

#ifdef QUAVRION_FILTER_VECTORS
namespace {

// Ints in one stage row, 32. The row keeps this width even when fewer vectors are run, so Stage,
// Unstage and RunStaged agree on where a sample lies.
constexpr int kStride = CFilterBatch::kVectors * CFilterBatch::kVectorLanes;

// rows[k] points at 8 values of row k; writes column j to out + j * stride.
__attribute__((target("avx2"), always_inline)) inline void Transpose8(const int* const* rows, int at, int* out, int stride) {
  __m256i r[8];
  for (int k = 0; k < 8; ++k) r[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + at));
  // The unpacks work inside each 128-bit half. After two rounds u[k] holds column k of rows 0..3
  // in its low half and column k + 4 in its high half, and u[k + 4] the same for rows 4..7; the
  // final permutes join low halves (0x20) and high halves (0x31).
  __m256i t[8], u[8];
  for (int k = 0; k < 4; ++k) {
    t[2 * k] = _mm256_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
    t[2 * k + 1] = _mm256_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
  }
  for (int k = 0; k < 2; ++k) {
    u[4 * k] = _mm256_unpacklo_epi64(t[4 * k], t[4 * k + 2]);
    u[4 * k + 1] = _mm256_unpackhi_epi64(t[4 * k], t[4 * k + 2]);
    u[4 * k + 2] = _mm256_unpacklo_epi64(t[4 * k + 1], t[4 * k + 3]);
    u[4 * k + 3] = _mm256_unpackhi_epi64(t[4 * k + 1], t[4 * k + 3]);
  }
  for (int k = 0; k < 4; ++k) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * stride), _mm256_permute2x128_si256(u[k], u[k + 4], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (k + 4) * stride),
                        _mm256_permute2x128_si256(u[k], u[k + 4], 0x31));
  }
}

// Lanes' arrays into the stage, sample-major.
__attribute__((target("avx2"))) void Stage(const int* const* lanes, int count, int n, int* stage) {
  // Blocks of 8 samples by 8 lanes are transposed and the last n % 8 samples copied singly: for n
  // = 100, 96 and 4. `count` must be a multiple of 8, since the block loop leaves out lanes beyond
  // the last whole eight.
  int i = 0;
  for (; i + 8 <= n; i += 8)
    for (int v = 0; v + 8 <= count; v += 8) Transpose8(lanes + v, i, stage + i * kStride + v, kStride);
  for (; i < n; ++i)
    for (int v = 0; v < count; ++v) stage[i * kStride + v] = lanes[v][i];
}

// The stage back into the lanes' arrays.
__attribute__((target("avx2"))) void Unstage(const int* stage, int count, int n, int* const* lanes) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    for (int v = 0; v + 8 <= count; v += 8) {
      const int* rows[8];
      for (int k = 0; k < 8; ++k) rows[k] = stage + (i + k) * kStride + v;
      // Transpose8 writes its rows at a fixed stride, but the lanes' arrays lie at unrelated
      // addresses, so the result goes through this block and is copied out lane by lane.
      int block[64];
      Transpose8(rows, 0, block, 8);
      for (int k = 0; k < 8; ++k) std::copy(block + k * 8, block + k * 8 + 8, lanes[v + k] + i);
    }
  }
  for (; i < n; ++i)
    for (int v = 0; v < count; ++v) lanes[v][i] = stage[i * kStride + v];
}

// One step of eight filters, as ResonantLowPassCore: the products are made
// with the 32 x 32 -> 64-bit multiply, which the difference of the
// accumulators and the feedback fit; the first accumulator's term does not,
// so it is split at bit 15: (t x c) >> 15 = (t >> 15) x c + ((t & 32767) x c) >> 15.
struct Lanes8 {
  __m512i b0, b1;
};

// From a zero state with in = 4000, c = 16384 and fb = 0: quarter and t are 1000, b0 becomes 500,
// b1 becomes 250 and the result is 1000. The clamps also keep b0 - b1 within 32 bits, which
// _mm512_mul_epi32 needs because it reads only the low half of each 64-bit lane.
__attribute__((target("avx512f"))) inline __m512i Step8(Lanes8& s, __m512i in, __m512i c, __m512i fb) {
  const __m512i b0Max = _mm512_set1_epi64(int64_t{1} << 30);
  const __m512i b0Min = _mm512_set1_epi64(-(int64_t{1} << 30));
  const __m512i b1Max = _mm512_set1_epi64(32767);
  const __m512i b1Min = _mm512_set1_epi64(-32768);
  const __m512i low15 = _mm512_set1_epi64(32767);
  const __m512i quarter = _mm512_srai_epi64(in, 2);
  const __m512i p = _mm512_srai_epi64(_mm512_mul_epi32(_mm512_sub_epi64(s.b0, s.b1), fb), 8);
  const __m512i t = _mm512_add_epi64(p, _mm512_sub_epi64(quarter, s.b0));
  // The split holds for negative t too, as the shift rounds down and the mask keeps the matching
  // remainder. For t = -1 and c = 100, high is -100 and low is 3276700 >> 15 = 99, together -1,
  // the same as -100 >> 15.
  const __m512i high = _mm512_mul_epi32(_mm512_srai_epi64(t, 15), c);
  const __m512i low = _mm512_srai_epi64(_mm512_mul_epi32(_mm512_and_si512(t, low15), c), 15);
  s.b0 = _mm512_min_epi64(_mm512_max_epi64(_mm512_add_epi64(s.b0, _mm512_add_epi64(high, low)), b0Min), b0Max);
  // Uses the b0 just updated, not the one from the sample before; swapping the two stages would
  // change the sound.
  const __m512i q = _mm512_srai_epi64(_mm512_mul_epi32(_mm512_sub_epi64(s.b0, s.b1), c), 15);
  s.b1 = _mm512_min_epi64(_mm512_max_epi64(_mm512_add_epi64(s.b1, q), b1Min), b1Max);
  return _mm512_slli_epi64(s.b1, 2);
}

// An aligned load: p must lie on 32 bytes, which holds for the stage arrays because they are
// aligned to 64 and read in steps of 8 ints. The mask 0xFF keeps all eight lanes.
__attribute__((target("avx512f"))) inline __m512i Load8(const int* p) {
  return _mm512_maskz_cvtepi32_epi64(0xFF, _mm256_load_si256(reinterpret_cast<const __m256i*>(p)));
}

// Steady lanes take their cutoff and feedback from their first sample.
template <int V, bool Steady>
__attribute__((target("avx512f"))) void RunStaged(ResonantFilterLane* lanes, int n, int* x, const int* cutoff,
                                                  const int* feedback) {
  // Filled with zeros and left unread when Steady is false. When it is true, the cutoff and
  // feedback stages were not written for this block and must not be read.
  __m512i steadyC[V], steadyF[V];
  for (int k = 0; k < V; ++k) {
    alignas(64) int64_t cs[8] = {}, fs[8] = {};
    for (int v = 0; Steady && v < 8; ++v) {
      cs[v] = lanes[k * 8 + v].cutoff[0];
      fs[v] = lanes[k * 8 + v].feedback[0];
    }
    steadyC[k] = _mm512_load_si512(cs);
    steadyF[k] = _mm512_load_si512(fs);
  }
  Lanes8 s[V];
  for (int k = 0; k < V; ++k) {
    alignas(64) int64_t b0[8], b1[8];
    for (int v = 0; v < 8; ++v) {
      b0[v] = lanes[k * 8 + v].state->b0;
      b1[v] = lanes[k * 8 + v].state->b1;
    }
    s[k].b0 = _mm512_load_si512(b0);
    s[k].b1 = _mm512_load_si512(b1);
  }
  for (int i = 0; i < n; ++i) {
    const int at = i * kStride;
    for (int k = 0; k < V; ++k) {
      const __m512i c = Steady ? steadyC[k] : Load8(cutoff + at + 8 * k);
      const __m512i f = Steady ? steadyF[k] : Load8(feedback + at + 8 * k);
      const __m512i out = Step8(s[k], Load8(x + at + 8 * k), c, f);
      // Replaces the input in the stage. Narrowing loses nothing, as b1 is clamped to 16 bits and
      // the result is four times that.
      _mm256_store_si256(reinterpret_cast<__m256i*>(x + at + 8 * k), _mm512_maskz_cvtepi64_epi32(0xFF, out));
    }
  }
  for (int k = 0; k < V; ++k) {
    alignas(64) int64_t b0[8], b1[8];
    _mm512_store_si512(b0, s[k].b0);
    _mm512_store_si512(b1, s[k].b1);
    for (int v = 0; v < 8; ++v) {
      lanes[k * 8 + v].state->b0 = static_cast<int>(b0[v]);
      lanes[k * 8 + v].state->b1 = static_cast<int>(b1[v]);
    }
  }
}

// The same step for four filters in 256-bit lanes. The first accumulator's
// product is made whole with the 64 x 64-bit multiply: it fits, and one
// multiply waits less than the two halves.
struct Lanes4 {
  __m256i b0, b1;
};

// Gives the same numbers as Step8. _mm256_mullo_epi64 is what requires avx512dq, and the 64-bit
// shift, minimum and maximum on 256-bit registers require avx512vl.
__attribute__((target("avx512f,avx512vl,avx512dq"))) inline __m256i Step4(Lanes4& s, __m256i in, __m256i c,
                                                                       __m256i fb) {
  const __m256i b0Max = _mm256_set1_epi64x(int64_t{1} << 30);
  const __m256i b0Min = _mm256_set1_epi64x(-(int64_t{1} << 30));
  const __m256i b1Max = _mm256_set1_epi64x(32767);
  const __m256i b1Min = _mm256_set1_epi64x(-32768);
  const __m256i quarter = _mm256_srai_epi64(in, 2);
  const __m256i p = _mm256_srai_epi64(_mm256_mul_epi32(_mm256_sub_epi64(s.b0, s.b1), fb), 8);
  const __m256i t = _mm256_add_epi64(p, _mm256_sub_epi64(quarter, s.b0));
  const __m256i step = _mm256_srai_epi64(_mm256_mullo_epi64(t, c), 15);
  s.b0 = _mm256_min_epi64(_mm256_max_epi64(_mm256_add_epi64(s.b0, step), b0Min), b0Max);
  const __m256i q = _mm256_srai_epi64(_mm256_mul_epi32(_mm256_sub_epi64(s.b0, s.b1), c), 15);
  s.b1 = _mm256_min_epi64(_mm256_max_epi64(_mm256_add_epi64(s.b1, q), b1Min), b1Max);
  return _mm256_slli_epi64(s.b1, 2);
}

// V chains of four lanes, straight from and back to the lanes' own arrays:
// the loads and stores fit in the wait of each step on the one before.
template <int V, bool Steady>
__attribute__((target("avx512f,avx512vl,avx512dq"))) void RunShortLanes(ResonantFilterLane* lanes, int n) {
  ResonantFilterLaneView<4 * V> l(lanes);
  Lanes4 s[V];
  __m256i c[V], f[V];
  for (int k = 0; k < V; ++k) {
    const int v = 4 * k;
    s[k].b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.b0 + v));
    s[k].b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.b1 + v));
    // _mm256_set_epi64x takes its highest element first, so the lanes are listed backwards to put
    // lane v in element 0, matching the accumulators loaded from l.b0 + v.
    c[k] = _mm256_set_epi64x(l.cutoff[v + 3][0], l.cutoff[v + 2][0], l.cutoff[v + 1][0], l.cutoff[v][0]);
    f[k] = _mm256_set_epi64x(l.feedback[v + 3][0], l.feedback[v + 2][0], l.feedback[v + 1][0], l.feedback[v][0]);
  }
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < V; ++k) {
      const int v = 4 * k;
      const __m256i in = _mm256_set_epi64x(l.x[v + 3][i], l.x[v + 2][i], l.x[v + 1][i], l.x[v][i]);
      if (!Steady) {
        c[k] = _mm256_set_epi64x(l.cutoff[v + 3][i], l.cutoff[v + 2][i], l.cutoff[v + 1][i], l.cutoff[v][i]);
        f[k] = _mm256_set_epi64x(l.feedback[v + 3][i], l.feedback[v + 2][i], l.feedback[v + 1][i],
                                 l.feedback[v][i]);
      }
      // All four inputs of the chain are read before any output is written, so idle lanes sharing
      // one x do not disturb each other.
      alignas(32) int64_t out[4];
      _mm256_store_si256(reinterpret_cast<__m256i*>(out), Step4(s[k], in, c[k], f[k]));
      for (int j = 0; j < 4; ++j) l.x[v + j][i] = static_cast<int>(out[j]);
    }
  }
  for (int k = 0; k < V; ++k) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(l.b0 + 4 * k), s[k].b0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(l.b1 + 4 * k), s[k].b1);
  }
  // Has to follow the stores above: until then the view still holds the accumulators from the
  // start of the block.
  l.PutBack(lanes);
}

// Five or six lanes: four in one 256-bit chain and the rest in plain
// registers beside it, within the chain's wait; a second vector of half
// idle lanes costs more than the plain steps (a third plain lane does not
// fit the wait).
template <int S, bool Steady>
__attribute__((target("avx512f,avx512vl,avx512dq"))) void RunMixedLanes(ResonantFilterLane* lanes, int n) {
  // `Steady` speaks for the first four lanes only. The S lanes after them read cutoff and feedback
  // at every sample, so those arrays need n values even in a lane marked steady.
  ResonantFilterLaneView<4 + S> l(lanes);
  Lanes4 s{_mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.b0)),
           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.b1))};
  __m256i c = _mm256_set_epi64x(l.cutoff[3][0], l.cutoff[2][0], l.cutoff[1][0], l.cutoff[0][0]);
  __m256i f = _mm256_set_epi64x(l.feedback[3][0], l.feedback[2][0], l.feedback[1][0], l.feedback[0][0]);
  int64_t r0[S], r1[S];
  for (int k = 0; k < S; ++k) {
    r0[k] = l.b0[4 + k];
    r1[k] = l.b1[4 + k];
  }
  for (int i = 0; i < n; ++i) {
    const __m256i in = _mm256_set_epi64x(l.x[3][i], l.x[2][i], l.x[1][i], l.x[0][i]);
    if (!Steady) {
      c = _mm256_set_epi64x(l.cutoff[3][i], l.cutoff[2][i], l.cutoff[1][i], l.cutoff[0][i]);
      f = _mm256_set_epi64x(l.feedback[3][i], l.feedback[2][i], l.feedback[1][i], l.feedback[0][i]);
    }
    alignas(32) int64_t out[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), Step4(s, in, c, f));
    for (int k = 0; k < S; ++k) {
      const int v = 4 + k;
      ResonantLowPassCore(r0[k], r1[k], l.x[v][i], l.cutoff[v][i], l.feedback[v][i]);
      l.x[v][i] = static_cast<int>(r1[k]) * 4;
    }
    for (int j = 0; j < 4; ++j) l.x[j][i] = static_cast<int>(out[j]);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(l.b0), s.b0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(l.b1), s.b1);
  for (int k = 0; k < S; ++k) {
    l.b0[4 + k] = r0[k];
    l.b1[4 + k] = r1[k];
  }
  l.PutBack(lanes);
}

// One unsteady lane makes its whole group read coefficients per sample, including those of its
// steady lanes, so the steady flag does not permit shorter arrays.
bool AllSteady(const ResonantFilterLane* lanes, int count) {
  for (int v = 0; v < count; ++v)
    if (!lanes[v].steady) return false;
  return true;
}

// Asks for the same features that the target attributes of Step4, RunShortLanes and RunMixedLanes
// name. Calling those without this check could stop the program on an illegal instruction. The
// answer is found once and kept.
bool HasShortVectors() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("avx512dq");
  return has;
}

// avx512f is for RunStaged, avx2 for the transposes in Stage and Unstage.
bool HasFilterVectors() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace

// Returns false before touching any lane, so Run can send the same lanes down another path.
// `vectors` must be 1..4, as the pointer tables and a stage row hold 32 lanes.
bool CFilterBatch::RunVectors(int first, int vectors) {
  if (!HasFilterVectors()) return false;
  ResonantFilterLane* lanes = m_Lanes + first;
  const int count = vectors * kVectorLanes;
  const int n = m_Samples;
  int* x[kStride];
  const int* c[kStride];
  const int* f[kStride];
  for (int v = 0; v < count; ++v) {
    x[v] = lanes[v].x;
    c[v] = lanes[v].cutoff;
    f[v] = lanes[v].feedback;
  }
  const bool steady = AllSteady(lanes, count);
  Stage(x, count, n, m_StageX);
  if (!steady) {
    Stage(c, count, n, m_StageCutoff);
    Stage(f, count, n, m_StageFeedback);
  }
  const int* sc = m_StageCutoff;
  const int* sf = m_StageFeedback;
  // The key joins the vector count and the steady flag: four vectors give 8, or 9 when steady,
  // which is the default case.
  switch (vectors * 2 + (steady ? 1 : 0)) {
    case 2: RunStaged<1, false>(lanes, n, m_StageX, sc, sf); break;
    case 3: RunStaged<1, true>(lanes, n, m_StageX, sc, sf); break;
    case 4: RunStaged<2, false>(lanes, n, m_StageX, sc, sf); break;
    case 5: RunStaged<2, true>(lanes, n, m_StageX, sc, sf); break;
    case 6: RunStaged<3, false>(lanes, n, m_StageX, sc, sf); break;
    case 7: RunStaged<3, true>(lanes, n, m_StageX, sc, sf); break;
    case 8: RunStaged<4, false>(lanes, n, m_StageX, sc, sf); break;
    default: RunStaged<4, true>(lanes, n, m_StageX, sc, sf); break;
  }
  Unstage(m_StageX, count, n, x);
  return true;
}
// Four lanes make one chain, five or six take the mixed path, and seven or more are rounded up to
// whole chains: 7 lanes become 2 chains with one idle lane, 13 become 4 chains with three.
bool CFilterBatch::RunShort(int first, int count) {
  if (!HasShortVectors()) return false;
  if (count > kShortLanes && count <= kShortLanes + kMixedLanes) {
    ResonantFilterLane* lanes = m_Lanes + first;
    // Tests just the four vector lanes, to match what RunMixedLanes does with the flag.
    const bool steady = AllSteady(lanes, kShortLanes);
    switch ((count - kShortLanes) * 2 + (steady ? 1 : 0)) {
      case 2: RunMixedLanes<1, false>(lanes, m_Samples); break;
      case 3: RunMixedLanes<1, true>(lanes, m_Samples); break;
      case 4: RunMixedLanes<2, false>(lanes, m_Samples); break;
      default: RunMixedLanes<2, true>(lanes, m_Samples); break;
    }
    return true;
  }
  const int vectors = (count + kShortLanes - 1) / kShortLanes;
  PadTo(first + vectors * kShortLanes);
  ResonantFilterLane* lanes = m_Lanes + first;
  const bool steady = AllSteady(lanes, vectors * kShortLanes);
  const int n = m_Samples;
  switch (vectors * 2 + (steady ? 1 : 0)) {
    case 2: RunShortLanes<1, false>(lanes, n); break;
    case 3: RunShortLanes<1, true>(lanes, n); break;
    case 4: RunShortLanes<2, false>(lanes, n); break;
    case 5: RunShortLanes<2, true>(lanes, n); break;
    case 6: RunShortLanes<3, false>(lanes, n); break;
    case 7: RunShortLanes<3, true>(lanes, n); break;
    case 8: RunShortLanes<4, false>(lanes, n); break;
    default: RunShortLanes<4, true>(lanes, n); break;
  }
  return true;
}
#else
// Without the vector code both refuse, and Run hands all its lanes to ResonantLowPassLanes.
bool CFilterBatch::RunVectors(int, int) { return false; }
bool CFilterBatch::RunShort(int, int) { return false; }
#endif

#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "ui/PageOwner.h"

// One mixer channel: at most one instrument and three insert-effect slots.
// For each block the instrument renders into a private 32-bit mono work
// buffer, the enabled effects run over it in slot order, and the result is
// added to the shared 16-bit output with gain and pan, saturating.
//
// The instrument and effects are borrowed (the channel slot table owns them)
// and change only under g_AudioLock. The plain settings are written by the
// main thread or by replayed controller events on the mixing thread without
// the lock, and take effect from the next block.
class CChannelStrip : public CPageOwner {
public:
  static constexpr int kSlots = 3;
  static constexpr int kUnity = 64;          // levels and gains: 64 = unity
  static constexpr int kDefaultVolume = 48;
  static constexpr int kCentrePan = 128;     // 0 = left only, 255 = right only
  static constexpr int kDefaultEffectLevel = 32;
  static constexpr uint8_t kChunkTag = 4;
  static constexpr uint32_t kChunkLength = 29;  // counts its own field

  CChannelStrip();
  ~CChannelStrip() override;
  CChannelStrip(const CChannelStrip&) = delete;
  CChannelStrip& operator=(const CChannelStrip&) = delete;

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  void BindWidget(CWidgetList* list, CWidget* widget) override {
    (void)list;
    (void)widget;
  }
  // Volume 0..64; anything above (also any negative value) becomes 64.
  virtual void SetVolume(int volume);
  // Signed pan -128..127 (left..right); a sum beyond 255 becomes 255.
  virtual void SetPan(int pan);

  // Stores the rate and allocates the work buffer; false without memory
  // (such a strip renders nothing).
  bool Prepare(int sampleRate, unsigned framesPerBlock);
  // The engine's master volume (0..64) that scales this strip's gain.
  void SetMasterVolumeSource(const std::atomic<int>* master);
  void SetChannelNumber(int number) { m_ChannelNumber = static_cast<uint8_t>(number); }

  // Under g_AudioLock only (the engine's locked operations).
  void SetInstrument(CInstrument* instrument);
  void ClearInstrument() { m_Instrument = nullptr; }
  void InsertEffect(CEffect* effect, int slot);
  void RemoveEffect(int slot);

  CInstrument* GetInstrument() const { return m_Instrument; }
  CEffect* GetEffect(int slot) const { return IsSlot(slot) ? m_Effects[slot] : nullptr; }
  bool HasEffects() const;

  void SetMute(bool mute);
  void SetDry(bool dry);
  // Volume, pan, mute, dry and the slots' levels and switches as a new strip has them.
  void ResetSettings();
  void SetBypass(bool bypass) { m_Bypass.store(bypass, std::memory_order_relaxed); }
  void SetEffectLevel(int slot, int level);
  // Only a filled slot can be switched.
  void SetEffectEnabled(int slot, bool enabled);

  int GetVolume() const { return m_Volume.load(std::memory_order_relaxed); }
  int GetPan() const { return m_Pan.load(std::memory_order_relaxed); }  // 0..255
  int GetGain() const { return m_Gain.load(std::memory_order_relaxed); }
  int GetPeak() const { return m_Peak.load(std::memory_order_relaxed); }
  bool GetMute() const { return m_Mute.load(std::memory_order_relaxed); }
  bool GetDry() const { return m_Dry.load(std::memory_order_relaxed); }
  bool GetBypass() const { return m_Bypass.load(std::memory_order_relaxed); }
  int GetEffectLevel(int slot) const;
  bool IsEffectEnabled(int slot) const;
  int GetSampleRate() const { return m_SampleRate; }

  // Adds this block's sound to `out` (interleaved left/right when stereo).
  // `muted` is the effective mute the mixer decided (solo overrides the
  // strip's own flag without touching it); a muted strip keeps its peak.
  // A null `out` runs the instrument and effects and adds nothing.
  void Render(int16_t* out, unsigned frames, bool stereo, bool muted);
  void Render(int16_t* out, unsigned frames, bool stereo) { Render(out, frames, stereo, GetMute()); }
  // Render in two steps, for strips that render side by side: the instrument
  // and the effects into the strip's own buffer (true when there is sound to
  // add), then the addition into the shared output, one strip after another
  // in channel order (the saturation makes the order matter).
  bool RenderWork(unsigned frames, bool muted);
  void MixWork(int16_t* out, unsigned frames, bool stereo);
  // The block just rendered, and the same addition from a copy of it made
  // earlier, with the gain and pan the strip had then.
  const int32_t* Work() const { return m_Work; }
  void MixCopy(int16_t* out, const int32_t* work, unsigned frames, bool stereo, int gain, int pan);
  // RenderWork in two halves around the block's shared filter pass (see
  // CFilterBatch; this strip adds its filters in `slot`): BeginWork is true
  // when the strip will have sound, and then FinishWork completes it.
  bool BeginWork(unsigned frames, bool muted, CFilterBatch& batch, int slot);
  void FinishWork(unsigned frames);
  // The instrument or an effect uses state other strips also use.
  bool SharesState() const;

  // The strip chunk of the song file.
  bool SaveStrip(FILE* file) const;
  // False on a wrong tag or a short file; what was read stays applied.
  bool LoadStrip(FILE* file);

private:
  enum PageIndex {
    kTitle,
    kVolumeDesc,
    kPanDesc,
    kLevelDesc,  // three, one per slot
    kMuteDesc = kLevelDesc + kSlots,
    kDryDesc,
    kEnableDesc,  // three, one per slot
    kPageSize = kEnableDesc + kSlots,
  };

  static bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }
  void StoreDesc(int index, float value) { StoreParamValue(&m_Page[index], value); }
  void RecomputeGain();
  // Runs the enabled effects of the slots in order over the work buffer.
  void RunEffects(unsigned frames);
  void MixMono(int16_t* out, const int32_t* work, unsigned frames, int64_t gain);
  void MixStereo(int16_t* out, const int32_t* work, unsigned frames, int64_t gain, int64_t pan);

  ParamDesc m_Page[kPageSize];
  // Each strip's own: a shown page keeps its title while other strips' pages
  // are read (the master mixer, a replayed lane).
  char m_Title[16] = {};
  CEffect* m_Effects[kSlots] = {nullptr, nullptr, nullptr};
  std::atomic<int> m_EffectLevel[kSlots];
  std::atomic<bool> m_EffectEnabled[kSlots];
  uint8_t m_ChannelNumber = 0;  // 1..16
  CInstrument* m_Instrument = nullptr;
  int32_t* m_Work = nullptr;  // one sample per frame, 16-bit scale
  bool m_Silent = false;      // the instrument made nothing in the block begun
  unsigned m_WorkFrames = 0;
  const std::atomic<int>* m_MasterVolume = nullptr;
  std::atomic<int> m_Gain{0};  // volume x master / 64
  std::atomic<int> m_Volume{kDefaultVolume};
  std::atomic<int> m_Pan{kCentrePan};
  std::atomic<int> m_Peak{0};  // largest value added in the last rendered block
  std::atomic<bool> m_Mute{false};
  std::atomic<bool> m_Dry{false};
  std::atomic<bool> m_Bypass{false};
  int m_SampleRate = 44100;
};

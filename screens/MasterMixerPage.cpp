/*
 * Lays out the master mixer once in Build, then rebinds the same widgets to other channels as the
 * view scrolls. ShowColumns limits the first channel and has ShowColumn give each column its
 * owner, value and label. The ids stay the same in every column, so it is the owner that tells one
 * channel's knob or fader from another's.
 */
#include "screens/MasterMixerPage.h"

#include <algorithm>
#include <cstdio>

#include "audio/AudioEngine.h"

namespace {
constexpr int kChannels = 16;
constexpr int kPanId = 1 + 1, kVolumeId = 1;  // the strip's own ids
constexpr float kPanRange = 128.0f, kVolumeRange = 64.0f;

// Sets a value as the page shows it, without telling the owner.
void Show(CWidget& widget, CPageOwner* owner, float value) {
  // The value is written straight to the member, so binding a column does not send it back to the
  // strip.
  widget.m_Owner = owner;
  widget.m_Value = widget.Clamped(value);
}
}  // namespace

CWidgetList& CMasterMixerPage::Build(int first) {
  // The list is handed pointers to the page's own members, so the page must stay at one address
  // while the list is in use.
  m_List.Clear();
  for (int k = 0; k < kColumns; ++k) {
    const int x = kFirstColumnX + kColumnPitch * k;
    CKnob& pan = m_Pan[k];
    pan = CKnob();
    pan.m_Id = kPanId;
    pan.m_Minimum = -kPanRange;
    pan.m_Maximum = kPanRange;
    pan.SetPosition(x, kPanY);
    pan.SetLabel("");
    CSlider& volume = m_Volume[k];
    volume = CSlider();
    volume.m_Id = kVolumeId;
    volume.SetFlags(PARAM_INTEGER);
    volume.SetRange(0.0f, kVolumeRange);
    volume.SetLength(kVolumeLength);
    volume.SetPosition(x, kVolumeY);
  }
  m_Scroll = CSlider();
  m_Scroll.m_Id = kScrollId;
  m_Scroll.SetFlags(WIDGET_HSCROLL);
  m_Scroll.SetRange(0.0f, static_cast<float>(kLastFirstChannel));
  m_Scroll.SetLength(kScrollLength);
  m_Scroll.SetPosition(0, kScrollY);
  m_Scroll.SetLabel("");
  ShowColumns(first);
  Show(m_Scroll, &m_Owner, static_cast<float>(first));
  for (int k = 0; k < kColumns; ++k) {
    m_List.Add(&m_Pan[k]);
    m_List.Add(&m_Volume[k]);
  }
  m_List.Add(&m_Scroll);
  return m_List;
}

void CMasterMixerPage::ShowColumns(int first) {
  // With 11 as the highest start, the six columns show channels 11 to 15 and then index 16, the
  // master.
  first = std::clamp(first, 0, kLastFirstChannel);
  for (int k = 0; k < kColumns; ++k) ShowColumn(k, first + k);
  m_Scroll.m_Value = static_cast<float>(first);
}

void CMasterMixerPage::ShowColumn(int column, int channel) {
  CKnob& pan = m_Pan[column];
  CSlider& volume = m_Volume[column];
  CChannelStrip* strip = channel < kChannels ? g_Engine.GetStrip(channel) : nullptr;
  if (!strip) {
    // Past the last channel: the master volume, bound to the engine.
    pan.SetFlags(static_cast<uint16_t>(PARAM_INTEGER | WIDGET_HIDDEN));
    Show(pan, nullptr, 0.0f);
    volume.SetLabel("Master");
    // The fader keeps the id it has for a strip; only its owner changes to the engine.
    Show(volume, &g_Engine, static_cast<float>(g_Engine.GetMasterVolume()));
    return;
  }
  // Setting the flags afresh also removes WIDGET_HIDDEN when this column showed the master before.
  pan.SetFlags(PARAM_INTEGER);
  // The strip counts pan from its left end, while the knob shows 0 at the centre.
  Show(pan, strip, static_cast<float>(strip->GetPan() - CChannelStrip::kCentrePan));
  // The text is kept in the page, one buffer per column, so it outlasts this call. Channel 0 reads
  // "01".
  std::snprintf(m_Labels[column], sizeof m_Labels[column], "%02d", channel + 1);
  volume.SetLabel(m_Labels[column]);
  Show(volume, strip, static_cast<float>(strip->GetVolume()));
}

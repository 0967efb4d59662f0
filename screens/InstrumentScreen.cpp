/*
 * Shows one view of the current channel's instrument, chosen by m_InstrumentPage. Show fills the
 * shared page list for that view, and Draw paints that list with any extra picture over it, so
 * Show has to run again after the view, channel or instrument changes. On the first instrument
 * page StylusHook edits the same picture that Draw paints, through the same type checks.
 */
#include "screens/InstrumentScreen.h"

#include "instruments/PadSynth.h"
#include "instruments/Sampler.h"
#include "platform/ProgramGlobals.h"
#include "screens/PatchView.h"
#include "screens/ScreenDrawing.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "sequencer/SongSlots.h"
#include "ui/PageBuilder.h"
#include "ui/WidgetList.h"

namespace {
constexpr int kTypePage = 0;
// The sampler's tap area: the waveform display's upper part (its lower rows
// belong to nothing).
constexpr int kSampleTapLeft = 8, kSampleTapRight = 229, kSampleTapTop = 207, kSampleTapBottom = 265;
// One over the 220 pixels of kSampleWidth; the two have to change together.
constexpr float kSampleScale = 1.0f / 220.0f;
// The PadSynth's harmonics view: 32 columns of 7 pixels from x 8, rows 210..273.
constexpr int kHarmonicsLeft = 8, kHarmonicsWidth = 224, kHarmonicsTop = 210, kHarmonicsHeight = 64;
}  // namespace

CInstrumentScreen::CInstrumentScreen(CStudioView& view, CScreenToolbars& toolbars, const CSongSlots& slots,
                                     CPageOwner& owner)
    : CScreen(view, toolbars), m_Slots(slots), m_Owner(owner) {}

CInstrument* CInstrumentScreen::Instrument() const { return m_Slots.GetInstrumentObject(g_CurrentChannel); }
int CInstrumentScreen::InstrumentType() const { return m_Slots.GetInstrumentType(g_CurrentChannel); }

void CInstrumentScreen::Show() {
  const int view = m_View.m_InstrumentPage;
  if (view == kTypeView) {
    BuildPage(&m_Owner, kTypePage, 0, 0);
  } else if (view >= kFirstInstrumentView && Instrument()) {
    // View 2 is the instrument's page 0. Without an instrument, such a view falls through to the
    // last branch, and the cleared list makes Draw show its notice.
    BuildPage(Instrument(), view - kFirstInstrumentView, 0, 0);
  } else if (view == kPatchView && m_PatchView) {
    m_PatchView->Show();
  } else {
    GetPageList()->Clear();
  }
}

CWidgetList* CInstrumentScreen::Widgets() { return GetPageList(); }

void CInstrumentScreen::Draw(CSurface& surface) {
  DrawBackground(surface, "VOICE");
  DrawBottomBand(surface);
  CWidgetList* widgets = Widgets();
  if (widgets->Count() > 0) widgets->Draw(&surface);
  else DrawEmptyViewNotice(surface, "No Options", "Available");
  // The patch view draws after the widgets, so it lands on top of them.
  if (m_View.m_InstrumentPage == kPatchView && m_PatchView) m_PatchView->Draw(surface);
  if (m_View.m_InstrumentPage == kFirstInstrumentView) {
    // The cast relies on the slot's type code matching the class of its object.
    if (InstrumentType() == INSTRUMENT_SAMPLER)
      static_cast<CSampler*>(Instrument())->DrawSample(&surface, kSampleX, kSampleY, kSampleWidth, kSampleHeight);
    else if (InstrumentType() == INSTRUMENT_PADSYNTH)
      static_cast<CPadSynth*>(Instrument())->DrawHarmonics(&surface);
  }
  m_Toolbars.m_Instrument.Draw(surface);
}

bool CInstrumentScreen::StylusHook(int x, int y) {
  if (m_View.m_InstrumentPage != kFirstInstrumentView || !Instrument()) return false;
  if (InstrumentType() == INSTRUMENT_SAMPLER) {
    // The limits themselves are outside, which leaves x 9 to 228, exactly the waveform's 220
    // columns.
    if (x <= kSampleTapLeft || x >= kSampleTapRight || y <= kSampleTapTop || y >= kSampleTapBottom) return false;
    // The position is a fraction of the display's width: x 9 gives 0, x 119 gives 110 / 220 = 0.5,
    // and x 228 gives just under 1.
    static_cast<CSampler*>(Instrument())->SetLoopPointAt(static_cast<float>(x - kSampleX) * kSampleScale);
    return true;
  }
  if (InstrumentType() == INSTRUMENT_PADSYNTH) {
    // Every point goes to the PadSynth; the ones on its view are its own.
    static_cast<CPadSynth*>(Instrument())->SetHarmonicAt(x, y);
    // The result is true only for points on the harmonics view, x 8 to 231 and y 210 to 273,
    // though the call above has received the others too.
    return x >= kHarmonicsLeft && x < kHarmonicsLeft + kHarmonicsWidth && y >= kHarmonicsTop &&
           y < kHarmonicsTop + kHarmonicsHeight;
  }
  return false;
}

CToolbar& CInstrumentScreen::Toolbar() { return m_Toolbars.m_Instrument; }

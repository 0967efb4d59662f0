#include "app/OutsideFiles.h"

#include <strings.h>

#include <string>

#include "app/ChannelSlotStep.h"
#include "app/InputFileKind.h"
#include "app/StatusMessage.h"
#include "app/Studio.h"
#include "instruments/Instrument.h"
#include "instruments/Sampler.h"
#include "platform/OpenRequests.h"
#include "platform/ProgramGlobals.h"

namespace {
bool IsWavName(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".wav") == 0;
}

void Report(const char* text) { ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusDuration); }

// The current channel's sampler when its page is the one showing, else null.
CSampler* SamplerOnScreen(CStudio& studio) {
  if (studio.m_Screen != SCREEN_INSTRUMENT || studio.GetInstrumentType(g_CurrentChannel) != INSTRUMENT_SAMPLER)
    return nullptr;
  return static_cast<CSampler*>(studio.GetInstrumentObject(g_CurrentChannel));
}

void LoadSample(CStudio& studio, CSampler* sampler, const std::string& path) {
  bool loaded = false;
  // The instrument with its new sample is one step, as its "Load" button's would be.
  studio.RecordSlotChange("Load Sample", g_CurrentChannel, CChannelSlotStep::kInstrumentSlot,
                          [&] { loaded = sampler->LoadSample(path.c_str(), true); });
  studio.ShowScreen(SCREEN_INSTRUMENT);
  Report(loaded ? "Sample Loaded" : "Load Error");
}

void Open(CStudio& studio, const OpenRequest& request) {
  if (request.source == OpenSource::Dropped && IsWavName(request.path)) {
    if (CSampler* sampler = SamplerOnScreen(studio)) {
      LoadSample(studio, sampler, request.path);
      return;
    }
  }
  const InputKind kind = ClassifyInputFile(request.path);
  if (kind != InputKind::Song && kind != InputKind::Midi) {
    Report("Load Error");  // nothing to open: the song the musician works on stays
    return;
  }
  studio.ReplaceSongWithFile(request.path.c_str());
}
}  // namespace

void OpenWaitingFiles(CStudio& studio) {
  OpenRequest request;
  while (TakeOpenRequest(&request)) Open(studio, request);
}

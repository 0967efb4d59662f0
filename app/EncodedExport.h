#pragma once
#include <string>

#include "app/ExportFormat.h"
#include "app/SongRenderer.h"

// Renders a song to `path` in `format`: the engine's WAV goes into a scratch
// folder of its own (removed afterwards, and by CTempFileRegistry on a
// signal), is converted there, and the result is copied into place whole or
// not at all. False with `error` telling why (the renderer's Error() and
// Message() when the render itself failed).
bool RenderEncoded(CSongRenderer& renderer, const RenderOptions& options, const ExportFormat& format,
                   const std::string& path, std::string* error);

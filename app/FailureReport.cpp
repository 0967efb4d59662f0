/*
 * Builds one failure text for two places: the status line gets it without the path, stderr with
 * it.
 */
#include "app/FailureReport.h"

#include <cstdio>

#include "app/StatusMessage.h"
#include "platform/ErrorReason.h"

void PrintFailure(const char* what, int error, const char* path) {
  const char* reason = ErrorReason(error);
  // A null reason or path takes its ": " along, so no separator is left dangling.
  std::fprintf(stderr, "Quavrion: %s%s%s%s%s\n", what, reason ? ": " : "", reason ? reason : "", path ? ": " : "",
               path ? path : "");
}

void ReportFailure(const char* what, int error, const char* path) {
  const char* reason = ErrorReason(error);
  char text[kStatusTextSize];
  // A text longer than the status line's buffer is cut, while stderr gets it whole.
  std::snprintf(text, sizeof text, "%s%s%s", what, reason ? ": " : "", reason ? reason : "");
  ShowStatusUntilTap(text, kFailureStatusMs);
  PrintFailure(what, error, path);
}

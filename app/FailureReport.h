#pragma once

// How long an error stays on the status line unless a tap takes it away, ms.
constexpr unsigned kFailureStatusMs = 3000;

// Says that an operation failed and why: "Save Error: Disk Full" on the
// status line (until the next tap or kFailureStatusMs) and, with the file's
// path, on stderr. `error` is an errno value; 0 gives the bare text (the
// file was read but its content is wrong).
void ReportFailure(const char* what, int error, const char* path = nullptr);
// The same on stderr only, for a failure with no screen left to show it on.
void PrintFailure(const char* what, int error, const char* path = nullptr);

#pragma once

// The temporary files the program is writing at this moment, so that a
// SIGTERM, SIGINT or SIGHUP can remove them before the program ends: a save
// or a render that is cut off leaves no stray file behind, and the file it
// was going to replace was never touched.
//
// A writer adds its temporary file as soon as it exists and removes it once
// the file has been renamed into place or deleted. The first addition
// installs the signal handlers, only for signals that still have their
// default action: a library that already turns a signal into an orderly quit
// (SDL does so for SIGINT and SIGTERM) keeps it, and then the write ends
// normally before the program quits.
class CTempFileRegistry {
public:
  static constexpr int kSlots = 32;         // temporary files open at once
  static constexpr int kMaxPathBytes = 4096;  // terminator included

  // The slot that holds `path`, or -1 when the path is too long or every slot
  // is taken (the file is then still written, only not cleaned up on a signal).
  static int Add(const char* path);
  // Forgets a slot from Add; -1 is ignored.
  static void Remove(int slot);
  // Deletes every registered file, then every registered folder that is
  // empty by then. Async-signal-safe: the handler calls it.
  static void DeleteAll();
  // Number of files registered (for tests).
  static int Count();
};

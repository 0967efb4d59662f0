#pragma once

class CStudio;

// Opens the files that came from outside while the studio runs (dropped on
// the window, or handed over by a second start): a song or a MIDI file opens
// as LOAD would, asking "Song Not Saved" first when there are unsaved changes; a WAV file dropped on a sampler's page becomes its sample.
// Anything else says "Load Error" and leaves the song as it is. Main thread.
void OpenWaitingFiles(CStudio& studio);

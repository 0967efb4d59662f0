#pragma once

class CStudio;

// The one question before the open song is closed or replaced (an exit, a
// close request, LOAD, Import, New, a file handed to the running studio):
// with changes not saved it asks "Song Not Saved" with Save (the save
// dialog; the caller goes on only once the song is saved), Discard or
// Cancel. True when the caller may go on; without changes it asks nothing.
// Main thread only.
bool AskBeforeReplacingSong(CStudio& studio);

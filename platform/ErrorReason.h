#pragma once

// A failure's reason in the few words a status line has room for ("Disk
// Full", "No Permission"), from an errno value; null for 0 (no reason known).
const char* ErrorReason(int error);

// A failure says why, in the status line's few words and on stderr, and
// stays until a tap or its time is up.
#include "app/FailureReport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/StatusMessage.h"

TEST(FailureReport, SaysWhyOnTheStatusLineAndStderrUntilATap) {
  const struct {
    int error;
    const char* status;
  } cases[] = {{ENOSPC, "Save Error: Disk Full"}, {EDQUOT, "Save Error: Disk Full"},
               {EACCES, "Save Error: No Permission"}, {EROFS, "Save Error: Read-Only Disk"},
               {ENOENT, "Save Error: Not Found"}, {0, "Save Error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    testing::internal::CaptureStderr();
    ReportFailure("Save Error", c.error, "/songs/mine.song");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Quavrion: ") + c.status + ": /songs/mine.song\n");
    EXPECT_STREQ(g_StatusMessage.m_Text, c.status);
    EXPECT_EQ(g_StatusMessage.m_Duration, kFailureStatusMs);
    DismissStatusOnTap();
    EXPECT_FALSE(g_StatusMessage.IsShown());
  }
  ShowStatus("Song Saved");
  DismissStatusOnTap();
  EXPECT_TRUE(g_StatusMessage.IsShown()) << "other messages keep their time";
  g_StatusMessage.Clear();
}

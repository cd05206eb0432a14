/*
 * Checks that a beep is counted but writes no byte when standard output is a file.
 */
#include "platform/beep.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Beep, SilentWhenStandardOutputIsNoTerminal) {
  // Standard output into a file for the duration of the beep.
  fflush(stdout);
  FILE* capture = tmpfile();
  ASSERT_NE(capture, nullptr);
  int saved = dup(STDOUT_FILENO);
  dup2(fileno(capture), STDOUT_FILENO);
  unsigned before = panekit::beepCount();
  panekit::beep();
  // Must come before standard output is restored, or text still buffered would miss the capture
  // file.
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(panekit::beepCount(), before + 1);
  struct stat written;
  ASSERT_EQ(fstat(fileno(capture), &written), 0);
  EXPECT_EQ(written.st_size, 0) << "nothing written";
  fclose(capture);
}

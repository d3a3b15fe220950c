// The application's way out, seen from outside: a real process runs the
// event loop and must end with status 0, saying nothing on stderr.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::ChildProcess;

TEST(ApplicationProcess, QuitSignalEndsTheLoopWithStatusZeroAndNoCloseEvent) {
  for (int Signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(Signal);
    ChildProcess C(TOOLKIT_RUNNER, {"wait"});
    ASSERT_EQ(C.ReadOutputLine(), "shown\n");
    ASSERT_EQ(::kill(C.Pid(), Signal), 0);
    const int Status = C.Finish();
    ASSERT_TRUE(WIFEXITED(Status)) << "ended by signal " << WTERMSIG(Status);
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_EQ(C.StandardOutput(), "") << "no close event runs, and Run does not return";
    EXPECT_EQ(C.StandardError(), "");
  }
}

// Closing the main form, before the loop runs or from inside it: the close
// event runs once and the process ends with status 0.
TEST(ApplicationProcess, ClosingTheMainFormEndsWithStatusZero) {
  for (const char* Mode : {"close-on-show", "close-from-timer"}) {
    SCOPED_TRACE(Mode);
    ChildProcess C(TOOLKIT_RUNNER, {Mode});
    const int Status = C.Finish();
    ASSERT_TRUE(WIFEXITED(Status)) << "ended by signal " << WTERMSIG(Status);
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_EQ(C.StandardOutput(), "shown\nclose\n");
    EXPECT_EQ(C.StandardError(), "");
  }
}

} // namespace

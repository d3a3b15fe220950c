// The application's way out, seen from outside: a real process runs the
// event loop and must end with status 0, saying nothing on stderr.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct Child {
  pid_t Pid = -1;
  int Out = -1;
  int Err = -1;
};

Child Start(const char* Mode) {
  int Out[2];
  int Err[2];
  EXPECT_EQ(::pipe(Out), 0);
  EXPECT_EQ(::pipe(Err), 0);
  Child C;
  C.Pid = ::fork();
  if (C.Pid == 0) {
    ::dup2(Out[1], STDOUT_FILENO);
    ::dup2(Err[1], STDERR_FILENO);
    for (int Fd : {Out[0], Out[1], Err[0], Err[1]}) ::close(Fd);
    ::execl(TOOLKIT_RUNNER, TOOLKIT_RUNNER, Mode, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(Out[1]);
  ::close(Err[1]);
  C.Out = Out[0];
  C.Err = Err[0];
  return C;
}

// Reads up to and including the next line feed.
std::string ReadLine(int Fd) {
  std::string Text;
  char Ch;
  while (::read(Fd, &Ch, 1) == 1) {
    Text += Ch;
    if (Ch == '\n') break;
  }
  return Text;
}

std::string ReadAll(int Fd) {
  std::string Text;
  char Buffer[4096];
  ssize_t N;
  while ((N = ::read(Fd, Buffer, sizeof Buffer)) > 0) Text.append(Buffer, static_cast<std::size_t>(N));
  ::close(Fd);
  return Text;
}

struct Ending {
  int Status = 0;
  std::string Out;
  std::string Err;
};

Ending Finish(Child& C) {
  Ending E;
  E.Out = ReadAll(C.Out);
  E.Err = ReadAll(C.Err);
  EXPECT_EQ(::waitpid(C.Pid, &E.Status, 0), C.Pid);
  return E;
}

TEST(ApplicationProcess, QuitSignalEndsTheLoopWithStatusZeroAndNoCloseEvent) {
  for (int Signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(Signal);
    Child C = Start("wait");
    ASSERT_EQ(ReadLine(C.Out), "shown\n");
    ASSERT_EQ(::kill(C.Pid, Signal), 0);
    const Ending E = Finish(C);
    ASSERT_TRUE(WIFEXITED(E.Status)) << "ended by signal " << WTERMSIG(E.Status);
    EXPECT_EQ(WEXITSTATUS(E.Status), 0);
    EXPECT_EQ(E.Out, "") << "no close event runs, and Run does not return";
    EXPECT_EQ(E.Err, "");
  }
}

// Closing the main form, before the loop runs or from inside it: the close
// event runs once and the process ends with status 0.
TEST(ApplicationProcess, ClosingTheMainFormEndsWithStatusZero) {
  for (const char* Mode : {"close-on-show", "close-from-timer"}) {
    SCOPED_TRACE(Mode);
    Child C = Start(Mode);
    const Ending E = Finish(C);
    ASSERT_TRUE(WIFEXITED(E.Status)) << "ended by signal " << WTERMSIG(E.Status);
    EXPECT_EQ(WEXITSTATUS(E.Status), 0);
    EXPECT_EQ(E.Out, "shown\nclose\n");
    EXPECT_EQ(E.Err, "");
  }
}

} // namespace

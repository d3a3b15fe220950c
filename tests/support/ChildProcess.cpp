/*
 * Starts a program through posix_spawn, with no shell, standard input on /dev/null, and standard
 * output and standard error each in a pipe. The environment is this process's, minus every
 * variable named in Set or Unset, plus Set's entries. Pump is the only code that reads the pipes;
 * Running, ReadOutputLine, Finish, StandardOutput and StandardError all drain through it into
 * FOutput and FError. FStatus holds the wait status once the child is reaped. Running and Finish
 * fill it, and Signal and the destructor check it so that a reaped pid is not signalled. WaitFor
 * is a separate polling helper with a deadline.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

// POSIX has programs declare environ themselves; the constructor copies the inherited variables
// from it.
extern char** environ;

namespace testsupport {

namespace {

// Closes only a valid descriptor and then stores -1 in the caller's variable. A second call is
// therefore a no-op, and Pump leaves that stream out of later polls.
void CloseFd(int& Fd) {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
}

// waitpid, again when a signal interrupts it; throws when the child cannot
// be waited for, so that no test mistakes that for a clean exit.
pid_t WaitForChild(pid_t Pid, int& Status, int Options) {
  // With WNOHANG, a result of 0 means the child is still running and is returned as is, so callers
  // compare the result with Pid.
  for (;;) {
    const pid_t Result = ::waitpid(Pid, &Status, Options);
    if (Result >= 0) return Result;
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
}

} // namespace

ChildProcess::ChildProcess(const std::string& Program, const std::vector<std::string>& Args,
                           const std::map<std::string, std::string>& Set, const std::vector<std::string>& Unset) {
  // An inherited entry is kept only if its name is in neither Set nor Unset, and Set's entries are
  // appended afterwards. Each set variable therefore appears once: inherited A=1 with Set {A: 2}
  // yields only A=2.
  std::vector<std::string> Environment;
  for (char** Entry = environ; *Entry != nullptr; ++Entry) {
    const std::string Text = *Entry;
    // An entry without '=' makes find return npos, so the whole text is taken as the name.
    const std::string Name = Text.substr(0, Text.find('='));
    const bool Drop = Set.count(Name) > 0 || std::find(Unset.begin(), Unset.end(), Name) != Unset.end();
    if (!Drop) Environment.push_back(Text);
  }
  for (const auto& [Name, Value] : Set) Environment.push_back(Name + "=" + Value);

  // argv[0] is Program itself, followed by Args in order.
  std::vector<std::string> Argv = {Program};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  std::vector<char*> ArgvPointers, EnvPointers;
  // The pointers point into the strings held by Argv and Environment, so neither vector may change
  // size before posix_spawn has returned.
  for (std::string& A : Argv) ArgvPointers.push_back(A.data());
  ArgvPointers.push_back(nullptr);
  for (std::string& E : Environment) EnvPointers.push_back(E.data());
  EnvPointers.push_back(nullptr);

  // This side's ends are close-on-exec; the child's ends are duplicated
  // onto its descriptors 1 and 2, which stay open across exec.
  int OutputPipe[2], ErrorPipe[2];
  if (::pipe2(OutputPipe, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  // errno is saved before the first pipe's ends are closed, because close may overwrite it.
  if (::pipe2(ErrorPipe, O_CLOEXEC) != 0) {
    const int Error = errno;
    ::close(OutputPipe[0]);
    ::close(OutputPipe[1]);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(Error));
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The child's descriptor 0 reads /dev/null, so a child that reads input gets end of file at
  // once.
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, OutputPipe[1], 1);
  posix_spawn_file_actions_adddup2(&Actions, ErrorPipe[1], 2);
  // posix_spawn returns its error number instead of setting errno, which is why strerror takes
  // Error.
  const int Error = posix_spawn(&FPid, Program.c_str(), &Actions, nullptr, ArgvPointers.data(), EnvPointers.data());
  posix_spawn_file_actions_destroy(&Actions);
  ::close(OutputPipe[1]);
  ::close(ErrorPipe[1]);
  // The write ends are closed on this side whatever the outcome. Without that, the read ends would
  // never see end of file after the child exits, and Finish would block forever.
  FOutputFd = OutputPipe[0];
  FErrorFd = ErrorPipe[0];
  if (Error != 0) {
    // FPid goes back to -1 so that the destructor neither kills nor waits for anything.
    FPid = -1;
    CloseFd(FOutputFd);
    CloseFd(FErrorFd);
    throw std::runtime_error("posix_spawn " + Program + ": " + std::strerror(Error));
  }
}

ChildProcess::~ChildProcess() {
  // Only a child that has not been reaped is killed and then reaped. The loop retries on EINTR and
  // stops silently on any other error, since a destructor must not throw.
  if (!FStatus && FPid > 0) {
    ::kill(FPid, SIGKILL);
    int Status = 0;
    while (::waitpid(FPid, &Status, 0) < 0 && errno == EINTR) {
    }
  }
  CloseFd(FOutputFd);
  CloseFd(FErrorFd);
}

// Builds a poll set from the streams that are still open, recording for each one the text to
// append to and the descriptor variable to close. An interrupted poll returns true so that looping
// callers simply call again. Each ready stream gets one read of at most 4096 bytes per call, which
// is why every caller loops.
bool ChildProcess::Pump(bool Block) {
  pollfd Fds[2];
  std::string* Texts[2];
  int* Owners[2];
  nfds_t Count = 0;
  if (FOutputFd >= 0) {
    Fds[Count] = {FOutputFd, POLLIN, 0};
    Texts[Count] = &FOutput;
    Owners[Count++] = &FOutputFd;
  }
  if (FErrorFd >= 0) {
    Fds[Count] = {FErrorFd, POLLIN, 0};
    Texts[Count] = &FError;
    Owners[Count++] = &FErrorFd;
  }
  if (Count == 0) return false;
  const int Ready = ::poll(Fds, Count, Block ? -1 : 0);
  if (Ready < 0 && errno == EINTR) return true;
  if (Ready < 0) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
  if (Ready == 0) return false;
  for (nfds_t I = 0; I < Count; ++I) {
    // A pipe whose writer has closed reports POLLHUP; the read below then returns 0 and the stream
    // is closed.
    if (Fds[I].revents == 0) continue;
    char Buffer[4096];
    const ssize_t Read = ::read(Fds[I].fd, Buffer, sizeof Buffer);
    if (Read > 0) Texts[I]->append(Buffer, static_cast<size_t>(Read));
    else if (Read == 0 || errno != EINTR) CloseFd(*Owners[I]);
  }
  return true;
}

bool ChildProcess::Running() {
  // Drains without blocking first, then reaps with WNOHANG. While the child runs, WaitForChild
  // returns 0, so FStatus stays empty and the result is true.
  while (Pump(false)) {
  }
  if (FStatus) return false;
  int Status = 0;
  if (WaitForChild(FPid, Status, WNOHANG) == FPid) FStatus = Status;
  return !FStatus;
}

void ChildProcess::Signal(int Number) {
  if (!FStatus) ::kill(FPid, Number);
}

std::string ChildProcess::ReadOutputLine() {
  while (FOutput.find('\n') == std::string::npos && FOutputFd >= 0) Pump(true);
  // Example: FOutput "ab\ncd" gives End 2 and Length 3, so "ab\n" is returned and "cd" is kept. If
  // output has ended, "cd" comes next, then "".
  const size_t End = FOutput.find('\n');
  const size_t Length = End == std::string::npos ? FOutput.size() : End + 1;
  std::string Line = FOutput.substr(0, Length);
  FOutput.erase(0, Length);
  return Line;
}

int ChildProcess::Finish() {
  // Blocks until both streams reach end of file, then reaps with a blocking wait. Because FStatus
  // is kept, a second call returns the same status without waiting again.
  while (Pump(true)) {
  }
  if (!FStatus) {
    int Status = 0;
    WaitForChild(FPid, Status, 0);
    FStatus = Status;
  }
  return *FStatus;
}

const std::string& ChildProcess::StandardOutput() {
  // Drains without blocking so the text includes everything the pipe holds right now. The
  // reference stays valid, and later calls may append to it.
  while (Pump(false)) {
  }
  return FOutput;
}

const std::string& ChildProcess::StandardError() {
  while (Pump(false)) {
  }
  return FError;
}

// Condition is tested before the deadline, so a first true result succeeds even with a zero Bound.
// It is tested again every 20 ms, and false is returned only once the deadline has passed.
bool WaitFor(const std::function<bool()>& Condition, std::chrono::seconds Bound) {
  const auto Deadline = std::chrono::steady_clock::now() + Bound;
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

} // namespace testsupport

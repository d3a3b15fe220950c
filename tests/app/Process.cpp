/*
 * Starts a program with posix_spawn, using an environment built from this process's own. The
 * child's standard input and output go to /dev/null, and its standard error goes into a
 * close-on-exec pipe. ChildProcess keeps the pid, the pipe's read end and, once the child is
 * reaped, its wait status; Running, Finish and the destructor all check that status so the child
 * is waited for at most once. Finish drains the pipe before waiting, so a child blocked on a full
 * pipe can still end.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace apptest {

ChildProcess::ChildProcess(const std::string& Program, const std::vector<std::string>& Args,
                           const std::map<std::string, std::string>& Set, const std::vector<std::string>& Unset) {
  std::vector<std::string> Environment;
  for (char** Entry = environ; *Entry != nullptr; ++Entry) {
    const std::string Text = *Entry;
    const std::string Name = Text.substr(0, Text.find('='));
    // A name taken from Set is dropped here and appended again below, so it appears exactly once,
    // with the new value.
    bool Drop = Set.count(Name) > 0;
    for (const std::string& U : Unset) Drop = Drop || U == Name;
    if (!Drop) Environment.push_back(Text);
  }
  for (const auto& [Name, Value] : Set) Environment.push_back(Name + "=" + Value);

  std::vector<std::string> Argv = {Program};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  std::vector<char*> ArgvPointers, EnvPointers;
  // These pointers point into Argv and Environment, so neither vector may change before
  // posix_spawn returns.
  for (std::string& A : Argv) ArgvPointers.push_back(A.data());
  ArgvPointers.push_back(nullptr);
  for (std::string& E : Environment) EnvPointers.push_back(E.data());
  EnvPointers.push_back(nullptr);

  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 2);
  const int Error = posix_spawn(&FPid, Program.c_str(), &Actions, nullptr, ArgvPointers.data(), EnvPointers.data());
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[1]);
  FErrorFd = Pipe[0];
  if (Error != 0) {
    ::close(FErrorFd);
    throw std::runtime_error("posix_spawn " + Program + ": " + std::to_string(Error));
  }
}

ChildProcess::~ChildProcess() {
  // Only a child that has not been reaped is killed and waited for.
  if (!FStatus && FPid > 0) {
    ::kill(FPid, SIGKILL);
    int Status = 0;
    ::waitpid(FPid, &Status, 0);
  }
  if (FErrorFd >= 0) ::close(FErrorFd);
}

bool ChildProcess::Running() {
  if (FStatus) return false;
  int Status = 0;
  const pid_t Result = ::waitpid(FPid, &Status, WNOHANG);
  // waitpid returns 0 while the child still runs, so the status is stored only when it returns
  // this pid.
  if (Result == FPid) FStatus = Status;
  return !FStatus;
}

void ChildProcess::Signal(int Number) { ::kill(FPid, Number); }

int ChildProcess::Finish() {
  char Buffer[4096];
  for (;;) {
    const ssize_t Count = ::read(FErrorFd, Buffer, sizeof Buffer);
    if (Count > 0) FError.append(Buffer, static_cast<size_t>(Count));
    else if (Count < 0 && errno == EINTR) continue;
    else break;
  }
  if (!FStatus) {
    int Status = 0;
    while (::waitpid(FPid, &Status, 0) < 0 && errno == EINTR) {
    }
    FStatus = Status;
  }
  return *FStatus;
}

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

bool WaitFor(const std::function<bool()>& Condition) {
  // The loop polls every 20 ms for up to 120 seconds.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TempFolder::TempFolder() {
  std::string Template = (std::filesystem::temp_directory_path() / "vessmorin-app-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so Template then holds the created folder's
  // path.
  if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp");
  FPath = Template;
}

TempFolder::~TempFolder() {
  std::error_code Ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(FPath, Ignored);
}

} // namespace apptest

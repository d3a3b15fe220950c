// A program run as a child process for a test: no shell, a chosen
// environment, standard input from /dev/null, standard output and standard
// error each in a pipe that this side keeps draining, so that a talkative
// child never blocks on a full pipe.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
  // Starts Program with Args; the environment is this process's, with each
  // variable of Set set and each of Unset removed. Throws
  // std::runtime_error when the program cannot be started.
  ChildProcess(const std::string& Program, const std::vector<std::string>& Args,
               const std::map<std::string, std::string>& Set = {}, const std::vector<std::string>& Unset = {});
  // A child still running is killed.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return FPid; }
  // True while the child has not ended.
  bool Running();
  void Signal(int Number);
  // The next line of standard output, line feed included; waits for it.
  // Shorter, or empty, when standard output ends first. A line read here is
  // not kept in StandardOutput().
  std::string ReadOutputLine();
  // Reads standard output and standard error to their ends and waits for the
  // child; returns the wait status.
  int Finish();
  // What the child has written so far (all of it after Finish).
  const std::string& StandardOutput();
  const std::string& StandardError();

private:
  // Moves what the pipes hold into the texts; with Block, waits until one of
  // them has something. False when nothing was moved, or both have ended.
  bool Pump(bool Block);

  pid_t FPid = -1;
  int FOutputFd = -1;
  int FErrorFd = -1;
  std::optional<int> FStatus;
  std::string FOutput;
  std::string FError;
};

// Waits until Condition holds, polling; false if it still fails after
// Bound, which only guards against a hang.
bool WaitFor(const std::function<bool()>& Condition, std::chrono::seconds Bound = std::chrono::seconds(120));

} // namespace testsupport

// Running the real program as a child process: no shell, a chosen
// environment, standard input from /dev/null and standard error in a pipe.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

class ChildProcess {
public:
  // Starts Program with Args; the environment is this process's, with each
  // variable of Set set and each of Unset removed.
  ChildProcess(const std::string& Program, const std::vector<std::string>& Args,
               const std::map<std::string, std::string>& Set, const std::vector<std::string>& Unset = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return FPid; }
  // True while the child has not ended.
  bool Running();
  void Signal(int Number);
  // Reads standard error to its end and waits for the child; returns the
  // wait status.
  int Finish();
  const std::string& StandardError() const { return FError; }

private:
  pid_t FPid = -1;
  int FErrorFd = -1;
  std::optional<int> FStatus;
  std::string FError;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& Path);

// Waits until Condition holds, polling; false if it still fails after a
// generous bound that only guards against a hang.
bool WaitFor(const std::function<bool()>& Condition);

// A fresh temporary folder, removed with everything in it on destruction.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
};

} // namespace apptest

#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eventually.h"

// A program started for a test, with extra environment variables and its standard error
// kept in a file. The process is killed, if still running, when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& Arguments,
               const std::vector<std::pair<std::string, std::string>>& Environment,
               const std::string& ErrorFile = "/dev/null") {
    std::vector<char*> argv;
    argv.reserve(Arguments.size() + 1);
    for (const std::string& argument : Arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      for (const auto& [name, value] : Environment) setenv(name.c_str(), value.c_str(), 1);
      int const error = open(ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(error, STDERR_FILENO);
      int const nothing = open("/dev/null", O_RDWR);
      dup2(nothing, STDIN_FILENO);
      dup2(nothing, STDOUT_FILENO);
      execvp(argv[0], argv.data());
      _exit(126);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int Number) const { kill(pid_, Number); }

  // Whether the process runs the program it was started with and its main thread holds Number
  // blocked, as the kernel reports it. Until the exec the process is a copy of the test, whose
  // C library may block every signal there for a moment; that mask says nothing of the program.
  bool Blocks(int Number) const {
    if (!RunsItsProgram()) return false;
    constexpr std::string_view Field = "SigBlk:";
    std::string const line = StatusLine(Field);
    if (line.empty()) return false;
    std::uint64_t const mask = std::stoull(line.substr(Field.size()), nullptr, 16);
    return (mask >> (Number - 1) & 1U) != 0;
  }

  // Whether the process has left the copy of the test that fork made for the program it runs.
  bool RunsItsProgram() const {
    std::error_code unreadable;
    std::filesystem::path const running =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", unreadable);
    return !unreadable && running != std::filesystem::read_symlink("/proc/self/exe");
  }

  // What the kernel shows of the process now, for a report when it does not do what a test
  // waits for: its state, then each thread's name and the kernel function it waits in.
  std::string KernelView() const {
    std::filesystem::path const folder = "/proc/" + std::to_string(pid_);
    std::string view = StatusLine("State:");
    std::error_code unreadable;
    for (const auto& task : std::filesystem::directory_iterator(folder / "task", unreadable)) {
      view += "; " + FirstLine(task.path() / "comm") + " in " + FirstLine(task.path() / "wchan");
    }
    return view;
  }

  // The wait status once the process has ended, or nothing if it is still running after
  // Timeout.
  std::optional<int> Wait(std::chrono::milliseconds Timeout = std::chrono::seconds(WaitSeconds)) {
    Eventually(
        [this] {
          int status = 0;
          if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        Timeout);
    return status_;
  }

  // The exit code once ended normally; -1 for a signal or a process still running.
  int ExitCode(std::chrono::milliseconds Timeout = std::chrono::seconds(WaitSeconds)) {
    std::optional<int> const status = Wait(Timeout);
    if (!status || !WIFEXITED(*status)) return -1;
    return WEXITSTATUS(*status);
  }

 private:
  // The line of the kernel's status of the process that starts with Field, or nothing.
  std::string StatusLine(std::string_view Field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with(Field)) return line;
    }
    return {};
  }

  static std::string FirstLine(const std::filesystem::path& File) {
    std::ifstream text(File);
    std::string line;
    std::getline(text, line);
    return line;
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
};

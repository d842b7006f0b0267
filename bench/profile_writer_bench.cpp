// A close of the window on a large Config.ini: the four writes of the settings against
// `cp` of the same file and an fsync of the copy, timed in the same run; and the peak
// memory of a close, measured in a child process of its own.
//
// The files go to the temporary folder (TMPDIR, else /tmp), whose disk the figures are of.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "settings/profile_writer.h"
#include "temporary_folder.h"

namespace {

constexpr int DataLines = 800000;  // short lines, some 50 MB in all
constexpr double BytesPerMegabyte = 1024.0 * 1024.0;
constexpr double KilobytesPerMegabyte = 1024.0;

// A Config.ini of DataLines lines in a section between the program's two, or of as many
// blank lines.
std::string MakeConfig(const std::filesystem::path& Folder, bool Blank) {
  std::string path = (Folder / (Blank ? "blank" : "lines") / "Config.ini").string();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream file(path, std::ios::binary);
  file << "[FORM]\nHeight=128\n[Data]\n";
  for (int line = 0; line < DataLines; ++line) {
    if (Blank) {
      file << std::string(64, ' ') << '\n';
    } else {
      file << "Entry" << line << "=some text of a usual length, like a path or a name\n";
    }
  }
  file << "[VALUE]\nEdit1=0\nEdit2=0\nEdit4=0\n";
  return path;
}

// The four writes of a close, or only the last; Round changes every value, or none when it
// is the same.
bool Close(const std::string& Path, int Round, bool AllFour) {
  std::string const text = std::to_string(Round);
  return (!AllFour ||
          (settings::WriteProfileString(Path, "FORM", "Height", Round % 2 == 0 ? "128" : "208") &&
           settings::WriteProfileString(Path, "VALUE", "Edit1", text) &&
           settings::WriteProfileString(Path, "VALUE", "Edit2", text + ",5"))) &&
         settings::WriteProfileString(Path, "VALUE", "Edit4", "-" + text);
}

void CopyAndSync(const std::string& From, const std::string& To) {
  std::string const command = "cp '" + From + "' '" + To + "'";
  if (std::system(command.c_str()) != 0) std::abort();
  int const file = open(To.c_str(), O_WRONLY);
  if (file < 0 || fsync(file) != 0) std::abort();
  close(file);
}

// The peak resident memory of a child process that makes one close, in megabytes.
double PeakMegabytesOfClose(const std::string& Path, int Round) {
  pid_t const child = fork();
  if (child == 0) _exit(Close(Path, Round, true) ? 0 : 1);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return static_cast<double>(usage.ru_maxrss) / KilobytesPerMegabyte;
}

double SecondsOf(auto&& Work) {
  auto const start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times closes (changing every value, or changing none), or single writes, against cp +
// fsync in each iteration.
void BM_Close(benchmark::State& State, bool Blank, bool Changing, bool AllFour) {
  TemporaryFolder const folder("profile-writer-bench");
  std::string const path = MakeConfig(folder.Path(), Blank);
  std::string const copy = folder / "copy.ini";
  int round = 1;
  if (!Close(path, round, true)) std::abort();  // the values every unchanging close writes again
  double const peak = PeakMegabytesOfClose(path, Changing ? ++round : round);
  double closing = 0;
  double copying = 0;
  for (auto _ : State) {
    copying += SecondsOf([&] { CopyAndSync(path, copy); });
    if (Changing) ++round;
    double const seconds = SecondsOf([&] {
      if (!Close(path, round, AllFour)) std::abort();
    });
    closing += seconds;
    State.SetIterationTime(seconds);
  }
  auto const iterations = static_cast<double>(State.iterations());
  State.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(path)) / BytesPerMegabyte;
  State.counters["cp_fsync_ms"] = copying / iterations * 1000.0;
  State.counters["close/cp_fsync"] = closing / copying;
  State.counters["peak_MB"] = peak;
}

BENCHMARK_CAPTURE(BM_Close, short_lines, false, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, blank_lines, true, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, nothing_changes, false, false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Close, one_write, false, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Measures how long programs take from exec to their first top-level window being mapped on
// the X server in DISPLAY (one with no window manager), and their resident memory once the
// window is shown. The programs take turns, run after run, so that whatever else the machine
// does weighs on each alike. Prints each program's medians and its time against the first's:
//   time_to_map <runs> <program> [<program>...]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

long ResidentKibibytes(pid_t Process) {
  std::ifstream status("/proc/" + std::to_string(Process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Sample {
  double milliseconds;
  long residentKibibytes;
};

bool MeasureOnce(xcb_connection_t* Connection, char* Program, Sample& Result) {
  Clock::time_point const start = Clock::now();
  pid_t const child = fork();
  if (child == 0) {
    char* const arguments[] = {Program, nullptr};
    execv(Program, arguments);
    _exit(127);
  }
  bool mapped = false;
  while (!mapped) {
    xcb_generic_event_t* event = xcb_wait_for_event(Connection);
    if (event == nullptr) break;
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
      auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      mapped = !map->override_redirect;
    }
    free(event);
  }
  Result.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // shown and painted
  Result.residentKibibytes = ResidentKibibytes(child);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return mapped;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: time_to_map <runs> <program> [<program>...]\n", stderr);
    return 2;
  }
  int const runs = std::atoi(argv[1]);
  std::vector<char*> const programs(argv + 2, argv + argc);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fputs("time_to_map: no X server in DISPLAY\n", stderr);
    return 1;
  }
  xcb_window_t const root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  uint32_t const mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  std::vector<std::vector<double>> times(programs.size());
  std::vector<std::vector<double>> memory(programs.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t program = 0; program < programs.size(); ++program) {
      Sample sample{};
      if (!MeasureOnce(connection, programs[program], sample)) return 1;
      times[program].push_back(sample.milliseconds);
      memory[program].push_back(static_cast<double>(sample.residentKibibytes));
    }
  }
  double const first = Median(times[0]);
  for (std::size_t program = 0; program < programs.size(); ++program) {
    double const median = Median(times[program]);
    std::printf("%s: mapped after %.1f ms (median of %d, x%.2f), %.1f MiB resident\n",
                programs[program], median, runs, median / first, Median(memory[program]) / 1024.0);
  }
  xcb_disconnect(connection);
  return 0;
}

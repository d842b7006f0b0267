#pragma once

// A virtual X server (Xvfb) of a test's own, on a display number it picks itself, running as
// long as the object lives; Options go to Xvfb as they are.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

class VirtualXServer {
 public:
  explicit VirtualXServer(const std::vector<std::string>& Options = {}) {
    int displayPipe[2];
    if (pipe(displayPipe) != 0) return;
    // scripts/xvfb.sh, the one start-up of a private X server, says how and why so.
    std::vector<std::string> command = {"sh", XVFB_START, std::to_string(displayPipe[1])};
    command.insert(command.end(), Options.begin(), Options.end());
    server_ =
        std::make_unique<ChildProcess>(command, std::vector<std::pair<std::string, std::string>>{});
    close(displayPipe[1]);
    char number[16] = {};
    ssize_t const length = read(displayPipe[0], number, sizeof number - 1);
    close(displayPipe[0]);
    if (length > 0) display_ = ":" + std::string(number, std::strcspn(number, "\n"));
  }

  // The display's name, ":N"; empty where the server did not start.
  const std::string& Display() const { return display_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

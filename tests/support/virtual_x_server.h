#pragma once

// A virtual X server (Xvfb) of a test's own, on a display number it picks itself, running as
// long as the object lives.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

class VirtualXServer {
 public:
  VirtualXServer() {
    int displayPipe[2];
    if (pipe(displayPipe) != 0) return;
    // -noreset: an X server resets as its last client goes, and drops whatever client is
    // connecting at that moment; a test's client ending as another starts would be that last
    // client, and the other the one dropped ("Can't open display").
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen",
                                 "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        std::vector<std::pair<std::string, std::string>>{});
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

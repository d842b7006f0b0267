// A window manager that keeps each window at the size it was mapped with, as some do with a
// window of a fixed size: the stand-in of the window's X tests, framing each window in a frame
// window with a title bar that it tells nobody of, and answering every resize after the map with
// the size the window has, larger or smaller. It runs until it is sent SIGTERM or SIGINT, or
// killed.
#include <csignal>
#include <cstdlib>

#include "stand_in_window_manager.h"

int main() {
  // Blocked before the stand-in's thread starts, which inherits the mask: only sigwait takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  const char* const display = std::getenv("DISPLAY");
  if (display == nullptr) return EXIT_FAILURE;
  StandInWindowManager const manager(display, StandInScript{.frame = Frame::BorderedWindow,
                                                            .atMap = PointMeans::OuterCorner,
                                                            .onRequest = PointMeans::OuterCorner,
                                                            .answersFrameRequest = false,
                                                            .refusesShrinking = true,
                                                            .refusesGrowing = true});
  if (!manager.Manages()) return EXIT_FAILURE;
  int received = 0;
  sigwait(&stop, &received);
  return EXIT_SUCCESS;
}

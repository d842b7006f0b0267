// The program on a Wayland desktop: weston, nested in the test's X server, with XWayland for
// the X clients. The program runs as an X client there, the only way it keeps its place,
// opacity and beep.
#include <fstream>
#include <regex>

#include "desktop.h"
#include "temporary_folder.h"

namespace {

class WaylandDesktop : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    std::string const socket = "calculator-test-" + std::to_string(getpid());
    weston_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--xwayland",
                                 "--socket=" + socket, "--width=1024", "--height=768",
                                 "--log=" + runtime_ / "weston.log"},
        std::vector<std::pair<std::string, std::string>>{
            {"XDG_RUNTIME_DIR", runtime_.Path().string()}});
    std::string const xwayland = XWaylandDisplay();
    ASSERT_FALSE(xwayland.empty())
        << "weston did not start XWayland: " << ReadFile(runtime_ / "weston.log");
    UseDisplay(xwayland);
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
  }

  void TearDown() override {
    Desktop::TearDown();
    // Asked to end, weston ends XWayland and its own clients first.
    weston_->Signal(SIGTERM);
    weston_->Wait(5s);
    weston_.reset();
    for (const char* variable : {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
      unsetenv(variable);
  }

 private:
  // The X display weston serves through XWayland, as its log names it.
  std::string XWaylandDisplay() {
    std::regex const listening("xserver listening on display (:[0-9]+)");
    auto const deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::smatch found;
      std::string const log = ReadFile(runtime_ / "weston.log");
      if (std::regex_search(log, found, listening)) return found[1];
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

  TemporaryFolder runtime_;
  std::unique_ptr<ChildProcess> weston_;
};

TEST_F(WaylandDesktop, TheWindowAppearsComputesAndCloses) {
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty())
      << "no window named as always; it said: " << ReadFile(program.ErrorsPath());
  Click(Edit1);
  Type("12");
  Key("Tab");
  Type("3");
  Click(Divide);
  EXPECT_EQ(FieldText(Edit3), "4");
  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
}

}  // namespace

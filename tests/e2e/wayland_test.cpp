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

// The program on a Wayland desktop with no X server at all: weston's headless compositor. The
// window runs natively on Wayland, and a screen reader's user, through the accessibility bus,
// sets the fields and presses the buttons.
class HeadlessWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::pair<std::string, std::string>> const runtime = {
        {"XDG_RUNTIME_DIR", runtime_.Path().string()}};
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=headless-backend.so",
                                 std::string("--socket=") + Socket,
                                 "--log=" + runtime_ / "weston.log"},
        runtime);
    bus_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + Bus()},
        runtime);
    ASSERT_TRUE(Appears(runtime_ / Socket)) << ReadFile(runtime_ / "weston.log");
    ASSERT_TRUE(Appears(runtime_ / "bus")) << "the session bus did not start";
  }

  void TearDown() override {
    program_.reset();
    bus_.reset();
    compositor_->Signal(SIGTERM);
    compositor_->Wait(5s);
  }

  // Starts the program with no X server to find, and waits for its window on the
  // accessibility bus.
  void Start(const InstalledProgram& Program) {
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM",
                                 Program.ExecutablePath()},
        std::vector<std::pair<std::string, std::string>>{
            {"XDG_RUNTIME_DIR", runtime_.Path().string()},
            {"WAYLAND_DISPLAY", Socket},
            {"DBUS_SESSION_BUS_ADDRESS", Bus()},
            // as with a screen reader running
            {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
            {"LC_ALL", "C.UTF-8"}},
        Program.ErrorsPath());
  }

  // What the accessibility driver reads in the result field after setting the operands and
  // pressing the named button.
  std::string Compute(const std::string& Left, const std::string& Right,
                      const std::string& Button) {
    return Output("env DBUS_SESSION_BUS_ADDRESS='" + Bus() + "' " E2E_FOLDER "/atspi_drive.py " +
                  Left + " " + Right + " " + Button + " 2>&1");
  }

  ChildProcess& Program() { return *program_; }

 private:
  static constexpr const char* Socket = "calculator-wayland";

  std::string Bus() const { return "unix:path=" + (runtime_ / "bus"); }

  static bool Appears(const std::filesystem::path& Path) {
    auto const deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(Path)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  TemporaryFolder runtime_;
  std::unique_ptr<ChildProcess> compositor_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> program_;
};

TEST_F(HeadlessWayland, TheWindowOpensNativelyAndComputes) {
  InstalledProgram program;
  Start(program);
  EXPECT_EQ(Compute("12", "3", "Деление"), "4\n") << ReadFile(program.ErrorsPath());
  EXPECT_EQ(Compute("7", "5", "Сложение"), "12\n");
  // The end of the session ends it at once, as on X.
  Program().Signal(SIGTERM);
  EXPECT_EQ(Program().ExitCode(), 0) << ReadFile(program.ErrorsPath());
}

}  // namespace

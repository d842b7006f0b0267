// The program on a Wayland desktop: weston, nested in the test's X server, with XWayland for
// the X clients. The program runs as an X client there, the only way it keeps its place,
// opacity and beep.
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

#include <gmock/gmock.h>

#include "desktop.h"
#include "session_bus.h"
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
    std::string log;
    std::smatch found;
    if (Eventually([&] {
          log = ReadFile(runtime_ / "weston.log");
          return std::regex_search(log, found, listening);
        })) {
      return found[1];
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

// One message of a Wayland protocol log (WAYLAND_DEBUG), whatever the library puts around it
// (a time stamp, the queue's name): "-> xdg_surface@28.ack_configure(3)" for a request, or
// "xdg_toplevel#29.configure(0, 0, array[0])" for an event; the object's id after "@" or "#".
struct ProtocolMessage {
  bool request = false;
  std::string interface;
  std::string object;  // the id
  std::string name;
  std::string arguments;
};

// The patterns are compiled once: a wait reads the whole log again each time it asks.
std::optional<ProtocolMessage> ReadProtocolMessage(const std::string& Line) {
  static std::regex const message(
      R"((-> )?\b([A-Za-z_][A-Za-z0-9_]*)[@#]([0-9]+)\.([A-Za-z_][A-Za-z0-9_]*)\((.*)\)\s*$)");
  std::smatch found;
  if (!std::regex_search(Line, found, message)) return std::nullopt;
  return ProtocolMessage{found[1].matched, found[2].str(), found[3].str(), found[4].str(),
                         found[5].str()};
}

// What a Wayland client's protocol log (WAYLAND_DEBUG=client) shows of its window: the
// configurations the compositor sent, the requests to leave a state it imposed, and the size of
// the window's geometry as last set (the client area, where Qt draws no frame).
struct ProtocolLog {
  int configures = 0;
  int fullScreenRefusals = 0;
  int maximisedRefusals = 0;
  std::string windowGeometry;  // "W x H"
  std::string configuredSize;  // "W x H", the last size the compositor gave; empty: none
  // The last configuration is acknowledged, and the compositor has answered since the window's
  // first frame and since its last refusal, if any: with a configuration, or with the callback
  // of a frame or a round trip asked for then (it has read all the window sent before that, and
  // sends what it answers to any of it before it draws or answers).
  bool settled = false;
  // A configuration is acknowledged: all a compositor that draws nothing (no output) answers.
  bool configured = false;
};

// One of the states a log shows, as a wait names it.
using LogState = bool ProtocolLog::*;

ProtocolLog ReadProtocolLog(const std::string& Log) {
  static std::regex const size(R"(^-?[0-9]+, -?[0-9]+, ([0-9]+), ([0-9]+)$)");
  static std::regex const configured(R"(^([1-9][0-9]*), ([1-9][0-9]*), )");
  static std::regex const newCallback(R"(new id wl_callback[@#]([0-9]+))");
  ProtocolLog read;
  bool acknowledged = false;
  // Positions in the log: of the first frame, of the last refusal, and of the last message the
  // compositor is known to have read or answered.
  std::optional<int> firstFrame;
  int lastRefusal = -1;
  int answered = -1;
  std::map<std::string, int> callbacksAsked;  // by id, where asked for
  std::istringstream lines(Log);
  std::smatch found;
  int position = 0;
  for (std::string line; std::getline(lines, line); ++position) {
    std::optional<ProtocolMessage> const message = ReadProtocolMessage(line);
    if (!message) continue;
    auto const is = [&message](bool Request, const char* Interface, const char* Name) {
      return message->request == Request && message->interface == Interface &&
             message->name == Name;
    };
    if (is(false, "xdg_toplevel", "configure")) {
      ++read.configures;
      if (std::regex_search(message->arguments, found, configured))
        read.configuredSize = found[1].str() + " x " + found[2].str();
      acknowledged = false;
      answered = position;
    } else if (is(true, "xdg_toplevel", "unset_fullscreen")) {
      ++read.fullScreenRefusals;
      lastRefusal = position;
    } else if (is(true, "xdg_toplevel", "unset_maximized")) {
      ++read.maximisedRefusals;
      lastRefusal = position;
    } else if (is(true, "xdg_surface", "ack_configure")) {
      acknowledged = true;
      read.configured = true;
    } else if (is(true, "wl_surface", "frame") || is(true, "wl_surface", "attach")) {
      if (!firstFrame) firstFrame = position;
    } else if (is(true, "xdg_surface", "set_window_geometry") &&
               std::regex_search(message->arguments, found, size)) {
      read.windowGeometry = found[1].str() + " x " + found[2].str();
    } else if (is(false, "wl_callback", "done") && callbacksAsked.contains(message->object)) {
      answered = std::max(answered, callbacksAsked[message->object]);
    }
    if (message->request && std::regex_search(message->arguments, found, newCallback)) {
      callbacksAsked[found[1].str()] = position;
    }
  }
  read.settled = acknowledged && firstFrame && answered >= *firstFrame && answered >= lastRefusal;
  return read;
}

std::ostream& operator<<(std::ostream& Stream, const ProtocolLog& Log) {
  return Stream << Log.configures << " configurations, " << Log.fullScreenRefusals
                << " full-screen and " << Log.maximisedRefusals << " maximised refusals, geometry "
                << Log.windowGeometry << ", configured " << Log.configuredSize;
}

// Waits until the client whose protocol log is at Path has taken its window's configuration
// (its log's Awaited state, settled unless told), then ends it; returns what its log showed by
// then.
ProtocolLog SettledThenEnded(ChildProcess& Client, const std::string& Path,
                             LogState Awaited = &ProtocolLog::settled) {
  ProtocolLog log;
  bool const settled = Eventually([&] {
    log = ReadProtocolLog(ReadFile(Path));
    return log.*Awaited;
  });
  Client.Signal(SIGTERM);
  Client.Wait();
  EXPECT_TRUE(settled) << "the window did not take its configuration: " << log;
  return ReadProtocolLog(ReadFile(Path));
}

// A compositor that imposes a state again, at once or later, has it: the program refuses each
// enlarged state at most once, and is configured no more often than a bare Qt window on the
// same compositor, but for the answer to each refusal. Idle, neither is configured again.
void ExpectNoMoreConfiguredThanABareWindow(const ProtocolLog& Program, const ProtocolLog& Bare) {
  EXPECT_LE(Program.fullScreenRefusals, 1) << Program;
  EXPECT_LE(Program.maximisedRefusals, 1) << Program;
  EXPECT_LE(Program.configures,
            Bare.configures + Program.fullScreenRefusals + Program.maximisedRefusals)
      << "the program: " << Program << "; a bare window: " << Bare;
}

// The compact mode's client area as designed: the form's width, down to the lower edge of
// "More >>"; and as the protocol log writes it, "W x H".
QSize CompactClientSize() {
  const DesignedForm& design = TheDesignedForm();
  int const lowerEdge = design.Control(QStringLiteral("More")).geometry.bottom() + 1;
  return {design.clientSize.width(), lowerEdge};
}
std::string CompactClientArea() {
  QSize const size = CompactClientSize();
  return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// What the accessibility driver, on the session bus at Bus, reads in the result field after
// setting the operands (words of the shell: '' for an empty field) and pressing the named button.
std::string DrivenResult(const std::string& Bus, const std::string& Left, const std::string& Right,
                         const std::string& Button) {
  return Output("env -u DISPLAY " +
                AccessibilityDriver(Bus, "compute " + Left + " " + Right + " " + Button));
}

// What a program on the compositor at Socket takes to be driven through the accessibility bus
// of the session bus at Bus, as with a screen reader running.
std::vector<std::pair<std::string, std::string>> DrivenEnvironment(const TemporaryFolder& Runtime,
                                                                   const std::string& Socket,
                                                                   const std::string& Bus) {
  return {{"XDG_RUNTIME_DIR", Runtime.Path().string()},
          {"WAYLAND_DISPLAY", Socket},
          {"DBUS_SESSION_BUS_ADDRESS", Bus},
          {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
          {"LC_ALL", "C.UTF-8"}};
}

// The bare Qt windows the program's start is measured against: one of a size of its own, and
// one of a fixed size, given as its width and height.
constexpr const char* BareWindow = BARE_WINDOW;
constexpr const char* FixedSizeWindow = FIXED_SIZE_WINDOW;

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
    bus_ = StartSessionBus(runtime_);
    ASSERT_TRUE(Appears(runtime_ / Socket)) << ReadFile(runtime_ / "weston.log");
    ASSERT_TRUE(Answers(SessionBusAddress(runtime_))) << "the session bus did not answer";
  }

  void TearDown() override {
    program_.reset();
    bus_.reset();
    compositor_->Signal(SIGTERM);
    compositor_->Wait(5s);
  }

  // Starts the program with no X server to find, or with Display naming one that does not
  // answer; the accessibility driver waits for its window.
  void Start(const InstalledProgram& Program, const std::string& Display = {}) {
    std::vector<std::string> command = {"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM"};
    if (!Display.empty()) command.push_back("DISPLAY=" + Display);
    command.push_back(Program.ExecutablePath());
    program_ = std::make_unique<ChildProcess>(command, DrivenEnvironment(runtime_, Socket, Bus()),
                                              Program.ErrorsPath());
  }

  std::string Compute(const std::string& Left, const std::string& Right,
                      const std::string& Button) {
    return DrivenResult(Bus(), Left, Right, Button);
  }

  ChildProcess& Program() { return *program_; }

 private:
  static constexpr const char* Socket = "calculator-wayland";

  std::string Bus() const { return SessionBusAddress(runtime_); }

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

// Where DISPLAY names an X server that does not answer, Qt goes on from X to the compositor.
TEST_F(HeadlessWayland, WithADeadXServerTheWindowOpensOnTheCompositor) {
  InstalledProgram program;
  Start(program, ":4999");
  EXPECT_EQ(Compute("12", "3", "Деление"), "4\n") << ReadFile(program.ErrorsPath());
  Program().Signal(SIGTERM);
  EXPECT_EQ(Program().ExitCode(), 0) << ReadFile(program.ErrorsPath());
}

// Weston's headless compositor, started with Options of its own. The window runs natively on
// Wayland, as does a bare Qt window beside it.
class HeadlessWeston : public ::testing::Test {
 protected:
  explicit HeadlessWeston(std::vector<std::string> Options) : options_(std::move(Options)) {}

  void SetUp() override {
    bus_ = StartSessionBus(runtime_);
    ASSERT_TRUE(Answers(SessionBusAddress(runtime_))) << "the session bus did not answer";
    std::vector<std::string> command = {"weston", "--backend=headless-backend.so",
                                        std::string("--socket=") + Socket,
                                        "--log=" + runtime_ / "weston.log"};
    command.insert(command.end(), options_.begin(), options_.end());
    compositor_ =
        std::make_unique<ChildProcess>(command, std::vector<std::pair<std::string, std::string>>{
                                                    {"XDG_RUNTIME_DIR", runtime_.Path().string()}});
    ASSERT_TRUE(Appears(runtime_ / Socket)) << ReadFile(runtime_ / "weston.log");
  }

  void TearDown() override {
    compositor_->Signal(SIGTERM);
    compositor_->Wait(5s);
    bus_.reset();
  }

  // Starts Command on the compositor, its protocol log in ErrorFile, readable by a screen
  // reader.
  ChildProcess Start(std::vector<std::string> Command, const std::string& ErrorFile) {
    Command.insert(Command.begin(), {"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM"});
    return ChildProcess(Command,
                        {{"XDG_RUNTIME_DIR", runtime_.Path().string()},
                         {"WAYLAND_DISPLAY", Socket},
                         {"WAYLAND_DEBUG", "client"},
                         {"DBUS_SESSION_BUS_ADDRESS", SessionBusAddress(runtime_)},
                         {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                         {"LC_ALL", "C.UTF-8"}},
                        ErrorFile);
  }

  // Presses a button through the accessibility bus, as a screen reader's user does, waits
  // until Shown shows, and returns the window's size as the program holds it then ("W x H"):
  // the size its next frame goes with.
  std::string Press(const std::string& Button, const std::string& Shown) {
    return Output(
        "env -u DISPLAY " +
        AccessibilityDriver(SessionBusAddress(runtime_), "press '" + Button + "' '" + Shown + "'"));
  }

 private:
  static constexpr const char* Socket = "calculator-weston";
  std::vector<std::string> options_;
  TemporaryFolder runtime_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> compositor_;
};

// Weston's kiosk shell: every window full screen, imposed again whenever a window leaves that
// state.
class KioskWayland : public HeadlessWeston {
 protected:
  KioskWayland() : HeadlessWeston({"--shell=kiosk-shell.so"}) {}
};

// A compositor that announces no output: Qt gives the window a screen of no size, against which
// no frame can be weighed.
class OutputlessWayland : public HeadlessWeston {
 protected:
  OutputlessWayland() : HeadlessWeston({"--no-outputs"}) {}
};

// Full screen by the shell's rule, the window refuses once and then takes it, at the size the
// shell gives, as a bare Qt window does. (Weston cannot be asked from a test to close the
// window; the outer height written where the frame is unknown is the sway row's.)
TEST_F(KioskWayland, TheWindowTakesTheImposedFullScreenOnceRefusedAndIdles) {
  InstalledProgram program;
  ChildProcess calculator = Start({program.ExecutablePath()}, program.ErrorsPath());
  ProtocolLog const seen = SettledThenEnded(calculator, program.ErrorsPath());
  // The bare window keeps the form's size too: the shell imposes its state again on a window
  // whose size is not the screen's, whichever size its first frame had.
  TemporaryFolder bareFolder;
  QSize const form = CompactClientSize();
  ChildProcess bare =
      Start({FixedSizeWindow, std::to_string(form.width()), std::to_string(form.height())},
            bareFolder / "stderr.txt");
  ProtocolLog const bareSeen = SettledThenEnded(bare, bareFolder / "stderr.txt");
  ExpectNoMoreConfiguredThanABareWindow(seen, bareSeen);
  EXPECT_FALSE(seen.configuredSize.empty()) << seen;
  EXPECT_EQ(seen.windowGeometry, seen.configuredSize) << seen;
}

// "More >>" and "Less <<" change the form alone: the surface keeps the size the shell gave, as
// a bare Qt window's does.
TEST_F(KioskWayland, TheModesKeepTheSizeTheShellGave) {
  InstalledProgram program;
  ChildProcess calculator = Start({program.ExecutablePath()}, program.ErrorsPath());
  ASSERT_TRUE(Eventually([&] { return ReadProtocolLog(ReadFile(program.ErrorsPath())).settled; }))
      << ReadProtocolLog(ReadFile(program.ErrorsPath()));
  std::string const configured = ReadProtocolLog(ReadFile(program.ErrorsPath())).configuredSize;
  EXPECT_FALSE(configured.empty());
  EXPECT_EQ(Press("More >>", "Less <<"), configured + "\n") << "expanded";
  EXPECT_EQ(Press("Less <<", "More >>"), configured + "\n") << "compact";
  ProtocolLog const seen = SettledThenEnded(calculator, program.ErrorsPath());
  EXPECT_EQ(seen.windowGeometry, configured) << seen;

  // A bare window takes the size given: its geometry is set before it acknowledges the
  // configuration, whether or not the shell has drawn its first frame yet (under load it may not,
  // for seconds).
  TemporaryFolder bareFolder;
  ChildProcess bare = Start({BareWindow}, bareFolder / "stderr.txt");
  ProtocolLog const bareSeen =
      SettledThenEnded(bare, bareFolder / "stderr.txt", &ProtocolLog::configured);
  EXPECT_EQ(bareSeen.windowGeometry, bareSeen.configuredSize) << "a bare window: " << bareSeen;
}

// With no screen to weigh a frame against, the client area is the form's own, as a bare window
// of the form's fixed size has it: the window's geometry, frame drawn by Qt included, is the
// bare window's, with no empty strip under "More >>".
TEST_F(OutputlessWayland, TheClientAreaIsTheFormsAsABareWindowsIs) {
  // Whether the client whose protocol log is at Path is configured within the bound; ends it
  // if not. Weston 14 with no output configures some windows and never others.
  auto const configured = [](ChildProcess& Client, const std::string& Path) {
    if (Eventually([&] { return ReadProtocolLog(ReadFile(Path)).configured; })) return true;
    Client.Signal(SIGTERM);
    Client.Wait();
    return false;
  };
  InstalledProgram program;
  ChildProcess calculator = Start({program.ExecutablePath()}, program.ErrorsPath());
  if (!configured(calculator, program.ErrorsPath())) {
    GTEST_SKIP() << "this compositor configured no window of the program while it announces no "
                    "output: "
                 << ReadProtocolLog(ReadFile(program.ErrorsPath()));
  }
  ProtocolLog const seen =
      SettledThenEnded(calculator, program.ErrorsPath(), &ProtocolLog::configured);
  ASSERT_THAT(ReadFile(program.ErrorsPath()), ::testing::Not(::testing::HasSubstr("\"wl_output\"")))
      << "the compositor announced an output";
  TemporaryFolder bareFolder;
  QSize const form = CompactClientSize();
  ChildProcess bare =
      Start({FixedSizeWindow, std::to_string(form.width()), std::to_string(form.height())},
            bareFolder / "stderr.txt");
  if (!configured(bare, bareFolder / "stderr.txt")) {
    GTEST_SKIP() << "this compositor configured no bare window while it announces no output: "
                    "nothing to compare with";
  }
  ProtocolLog const bareSeen =
      SettledThenEnded(bare, bareFolder / "stderr.txt", &ProtocolLog::configured);
  EXPECT_FALSE(bareSeen.windowGeometry.empty()) << bareSeen;
  EXPECT_EQ(seen.windowGeometry, bareSeen.windowGeometry)
      << "the program: " << seen << "; a bare window: " << bareSeen;
}

// GNOME's compositor, headless: it says in its log what it finds wrong in what a window sends
// (a window geometry outside the buffer, say), and will one day end such a client. The window's
// first frames must give it nothing to say, however busy the machine.
class HeadlessMutter : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = StartSessionBus(runtime_);
    ASSERT_TRUE(Answers(SessionBusAddress(runtime_))) << "the session bus did not answer";
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "mutter",
                                 "--wayland", "--headless", "--no-x11", "--virtual-monitor",
                                 "1280x1024", std::string("--wayland-display=") + Socket},
        std::vector<std::pair<std::string, std::string>>{
            {"XDG_RUNTIME_DIR", runtime_.Path().string()}, {"DBUS_SESSION_BUS_ADDRESS", Bus()}},
        Log());
    ASSERT_TRUE(Appears(runtime_ / Socket)) << ReadFile(Log());
  }

  void TearDown() override {
    compositor_->Signal(SIGTERM);
    compositor_->Wait(5s);
  }

  // Starts the program, which tells of each configuration Qt applies to its window.
  ChildProcess Start(const InstalledProgram& Program) {
    return ChildProcess({"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", Program.ExecutablePath()},
                        {{"XDG_RUNTIME_DIR", runtime_.Path().string()},
                         {"WAYLAND_DISPLAY", Socket},
                         {"QT_LOGGING_RULES", "qt.qpa.wayland.debug=true"},
                         {"LC_ALL", "C.UTF-8"}},
                        Program.ErrorsPath());
  }

  // Starts the program as a screen reader's user meets it, its protocol log in its errors.
  ChildProcess StartDriven(const InstalledProgram& Program) {
    std::vector<std::pair<std::string, std::string>> environment =
        DrivenEnvironment(runtime_, Socket, Bus());
    environment.emplace_back("WAYLAND_DEBUG", "client");
    return ChildProcess({"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", Program.ExecutablePath()},
                        environment, Program.ErrorsPath());
  }

  std::string Compute(const std::string& Left, const std::string& Right,
                      const std::string& Button) {
    return DrivenResult(Bus(), Left, Right, Button);
  }

  // Ends the compositor, so that its log is whole.
  std::string FinalLog() {
    compositor_->Signal(SIGTERM);
    compositor_->Wait();
    return ReadFile(Log());
  }

 private:
  static constexpr const char* Socket = "calculator-mutter";

  std::string Bus() const { return SessionBusAddress(runtime_); }
  std::string Log() const { return runtime_ / "mutter.log"; }

  TemporaryFolder runtime_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> compositor_;
};

// The lines of a compositor's log that name one of the window's protocol objects.
std::vector<std::string> ComplaintsAboutTheWindow(const std::string& Log) {
  std::regex const namesAnObject(R"((wl_surface|xdg_surface|xdg_toplevel)@[0-9]+)");
  std::vector<std::string> complaints;
  std::istringstream lines(Log);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, namesAnObject)) complaints.push_back(line);
  }
  return complaints;
}

TEST_F(HeadlessMutter, TheFirstFramesGiveTheCompositorNothingToSayOfTheWindow) {
  InstalledProgram program;
  ChildProcess process = Start(program);
  // The second configuration comes once the first frame is in: the compositor has taken it.
  ASSERT_TRUE(Eventually([&program] {
    std::string const said = ReadFile(program.ErrorsPath());
    std::size_t const first = said.find("Applied pending xdg_toplevel configure");
    return first != std::string::npos &&
           said.find("Applied pending xdg_toplevel configure", first + 1) != std::string::npos;
  })) << "the window was not configured twice; it said: "
      << ReadFile(program.ErrorsPath());
  process.Signal(SIGTERM);
  EXPECT_EQ(process.ExitCode(), 0) << ReadFile(program.ErrorsPath());
  EXPECT_THAT(ComplaintsAboutTheWindow(FinalLog()), ::testing::IsEmpty());
}

// The lines of a client's protocol log that announce the global Interface, or send its
// request Name.
bool LogAnnounces(const std::string& Log, const std::string& Interface) {
  return Log.find("\"" + Interface + "\"") != std::string::npos;
}
int RequestsSent(const std::string& Log, const std::string& Interface, const std::string& Name) {
  int sent = 0;
  std::istringstream lines(Log);
  for (std::string line; std::getline(lines, line);) {
    std::optional<ProtocolMessage> const message = ReadProtocolMessage(line);
    sent += message && message->request && message->interface == Interface && message->name == Name;
  }
  return sent;
}

// The first number in what a program says of its version ("mutter 43.8"); 0 where none.
int MajorVersion(const std::string& Said) {
  std::smatch found;
  return std::regex_search(Said, found, std::regex("([0-9]+)\\.")) ? std::stoi(found[1]) : 0;
}
constexpr int FirstMutterWithTheBell = 47;

// After an "Error", the compositor's system bell rings, once. GNOME's compositor offers it from
// mutter 47 (Debian 13); Qt reaches the compositor's objects from 6.5.
TEST_F(HeadlessMutter, AnErrorRingsTheCompositorsSystemBell) {
  InstalledProgram program;
  ChildProcess process = StartDriven(program);
  EXPECT_EQ(Compute("7", "5", "Сложение"), "12\n") << ReadFile(program.ErrorsPath());
  std::string const before = ReadFile(program.ErrorsPath());
  std::string const mutter = Output("mutter --version");
  if (MajorVersion(mutter) < FirstMutterWithTheBell) {
    GTEST_SKIP() << "this mutter offers no xdg_system_bell_v1 ("
                 << mutter.substr(0, mutter.find('\n'))
                 << "; GNOME's compositor has it from version 47, as on Debian 13)";
  }
  ASSERT_TRUE(LogAnnounces(before, "xdg_system_bell_v1")) << mutter << " offers no system bell";
  if (QT_VERSION < QT_VERSION_CHECK(6, 5, 0)) {
    GTEST_SKIP() << "Qt " QT_VERSION_STR
                    " has no public way to the compositor's objects "
                    "(QNativeInterface::QWaylandApplication comes with 6.5)";
  }
  EXPECT_EQ(RequestsSent(before, "xdg_system_bell_v1", "ring"), 0) << "a bell with no failure";
  EXPECT_EQ(Compute("''", "5", "Сложение"), "Error\n") << ReadFile(program.ErrorsPath());
  EXPECT_TRUE(Eventually([&program] {
    return RequestsSent(ReadFile(program.ErrorsPath()), "xdg_system_bell_v1", "ring") > 0;
  })) << "no xdg_system_bell_v1.ring in the protocol log within "
      << WaitSeconds << " s";
  EXPECT_EQ(RequestsSent(ReadFile(program.ErrorsPath()), "xdg_system_bell_v1", "ring"), 1);
  process.Signal(SIGTERM);
  EXPECT_EQ(process.ExitCode(), 0) << ReadFile(program.ErrorsPath());
}

// A close request from the compositor itself, which weston cannot be asked to send from a test:
// sway's headless compositor, asked through its IPC socket. Sway refuses to run as root, so
// under root it runs as nobody.
class HeadlessSway : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() == 0) {
      ASSERT_EQ(chown(runtime_.Path().c_str(), Nobody, Nobody), 0);
    }
    WriteFile(runtime_ / "config", "output HEADLESS-1 resolution 1280x1024\n");
    std::vector<std::string> command = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    if (geteuid() == 0) {
      std::string const nobody = std::to_string(Nobody);
      command.insert(command.end(),
                     {"setpriv", "--reuid=" + nobody, "--regid=" + nobody, "--clear-groups"});
    }
    command.insert(command.end(), {"sway", "-c", runtime_ / "config"});
    compositor_ = std::make_unique<ChildProcess>(command,
                                                 std::vector<std::pair<std::string, std::string>>{
                                                     {"XDG_RUNTIME_DIR", runtime_.Path().string()},
                                                     {"HOME", runtime_.Path().string()},
                                                     {"WLR_BACKENDS", "headless"},
                                                     {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                     {"WLR_RENDERER", "pixman"}},
                                                 runtime_ / "sway.log");
    ASSERT_TRUE(Eventually([this] {
      return !Socket("wayland-").empty() && !Socket("sway-ipc.").empty();
    })) << ReadFile(runtime_ / "sway.log");
  }

  void TearDown() override { compositor_.reset(); }

  // What swaymsg answers to a command for the compositor.
  std::string Ask(const std::string& Command) {
    return Output("swaymsg -s '" + Socket("sway-ipc.") + "' " + Command + " 2>&1");
  }

  // Starts Executable on the compositor with a runtime folder of its own, its protocol log in
  // ErrorFile.
  ChildProcess Start(const std::string& Executable, const std::string& ErrorFile) {
    return ChildProcess({"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", Executable},
                        {{"XDG_RUNTIME_DIR", clientRuntime_.Path().string()},
                         {"WAYLAND_DISPLAY", Socket("wayland-")},
                         {"WAYLAND_DEBUG", "client"},
                         {"LC_ALL", "C.UTF-8"}},
                        ErrorFile);
  }

  // The program's window as sway shows it: "W H OUTER", the client area's width and height and
  // the outer height with the frame sway draws; empty while it has no window.
  std::string ProgramWindow() {
    return Output("swaymsg -s '" + Socket("sway-ipc.") +
                  "' -t get_tree | " E2E_FOLDER "/sway_window.py '" + ProgramWindowName + "'");
  }

  // The socket in the compositor's runtime folder whose name starts with Prefix.
  std::string Socket(const std::string& Prefix) const {
    for (const auto& entry : std::filesystem::directory_iterator(runtime_.Path())) {
      std::string const name = entry.path().filename();
      if (name.starts_with(Prefix) && entry.is_socket()) return entry.path();
    }
    return {};
  }

 private:
  static constexpr uid_t Nobody = 65534;
  TemporaryFolder runtime_;
  TemporaryFolder clientRuntime_;
  std::unique_ptr<ChildProcess> compositor_;
};

TEST_F(HeadlessSway, ACloseRequestFromTheCompositorEndsWithZeroAndWritesTheSettings) {
  InstalledProgram program;
  TemporaryFolder ownRuntime;
  ChildProcess process({"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", program.ExecutablePath()},
                       {{"XDG_RUNTIME_DIR", ownRuntime.Path().string()},
                        {"WAYLAND_DISPLAY", Socket("wayland-")},
                        {"LC_ALL", "C.UTF-8"}},
                       program.ErrorsPath());
  ASSERT_TRUE(Eventually([this] {
    return Ask("-t get_tree").find("\"Калькулятор\"") != std::string::npos;
  })) << "no window named as always; it said: "
      << ReadFile(program.ErrorsPath());
  EXPECT_NE(Ask("'[title=\"^Калькулятор$\"] kill'").find("\"success\": true"), std::string::npos);
  EXPECT_EQ(process.ExitCode(), 0) << ReadFile(program.ErrorsPath());
  // Sway draws the caption bar itself and tells the window nothing of it: the frame is
  // unknown, and the outer height written the mode's.
  EXPECT_EQ(ReadFile(program.SettingsPath()),
            "[FORM]\nHeight=128\n[VALUE]\nEdit1=0\nEdit2=0\nEdit4=0\n");
}

// Sway draws the window's frame (server-side decorations) and tells the window nothing of its
// size: the client area is the form's own, with no empty strip under "More >>", and Config.ini
// gets the mode's outer height, the frame's being unknown.
TEST_F(HeadlessSway, TheCompositorsFrameLeavesTheFormsClientAreaAndTheModesHeightIsWritten) {
  InstalledProgram program;
  ChildProcess calculator = Start(program.ExecutablePath(), program.ErrorsPath());
  std::string shown;
  ASSERT_TRUE(Eventually([&] {
    shown = ProgramWindow();
    return !shown.empty() && ReadProtocolLog(ReadFile(program.ErrorsPath())).settled;
  })) << "no window named as always; it said: "
      << ReadFile(program.ErrorsPath());
  std::istringstream words(shown);
  int width = 0;
  int height = 0;
  int outer = 0;
  words >> width >> height >> outer;
  EXPECT_EQ(std::to_string(width) + " x " + std::to_string(height), CompactClientArea()) << shown;
  EXPECT_GT(outer, height) << "sway drew no frame: " << shown;
  EXPECT_NE(Ask("'[title=\"^Калькулятор$\"] kill'").find("\"success\": true"), std::string::npos);
  EXPECT_EQ(calculator.ExitCode(), 0) << ReadFile(program.ErrorsPath());
  EXPECT_NE(ReadFile(program.SettingsPath()).find("[FORM]\nHeight=128\n"), std::string::npos)
      << ReadFile(program.SettingsPath());

  ProtocolLog const seen = ReadProtocolLog(ReadFile(program.ErrorsPath()));
  EXPECT_EQ(seen.windowGeometry, CompactClientArea()) << seen;
  TemporaryFolder bareFolder;
  ChildProcess bare = Start(BareWindow, bareFolder / "stderr.txt");
  ExpectNoMoreConfiguredThanABareWindow(seen, SettledThenEnded(bare, bareFolder / "stderr.txt"));
}

}  // namespace

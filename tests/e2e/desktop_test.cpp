// The real program on a real X server (Xvfb), driven by real key and mouse events through
// xdotool, as a person would use it.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <thread>

#include "child_process.h"
#include "installed_program.h"

namespace {

using namespace std::chrono_literals;

std::string Output(const std::string& Command) {
  std::string output;
  if (FILE* pipe = popen(Command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

void RunCommand(const std::string& Command) { ASSERT_EQ(std::system(Command.c_str()), 0) << Command; }

// Centres of the controls in the window, from its layout.
struct Point {
  int x, y;
};
constexpr Point Edit1{36, 18}, Edit2{116, 18}, Edit3{200, 18}, Edit4{60, 130};
constexpr Point Divide{72, 59}, Plus{120, 59}, More{120, 88}, Less{120, 88}, Background{120, 38};

// A virtual X server for the test, with no window manager.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    int displayPipe[2];
    ASSERT_EQ(pipe(displayPipe), 0);
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"},
        std::vector<std::pair<std::string, std::string>>{});
    close(displayPipe[1]);
    char number[16] = {};
    ssize_t const length = read(displayPipe[0], number, sizeof number - 1);
    close(displayPipe[0]);
    ASSERT_GT(length, 0) << "Xvfb did not start";
    display_ = ":" + std::string(number, std::strcspn(number, "\n"));
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
  }

  void TearDown() override {
    program_.reset();
    server_.reset();
  }

  // Starts the program, through Launcher if one is given, and waits for its window; returns
  // the window's X id.
  std::string Start(InstalledProgram& Program, std::vector<std::string> Launcher = {}) {
    Launcher.push_back(Program.ExecutablePath());
    program_ = std::make_unique<ChildProcess>(
        Launcher,
        std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "C.UTF-8"}}, Program.ErrorsPath());
    std::string const id = Output("timeout 15 xdotool search --sync --onlyvisible --name '^Калькулятор$'");
    window_ = id.substr(0, id.find('\n'));
    if (!window_.empty()) Output("xdotool windowfocus --sync " + window_);
    return window_;
  }

  ChildProcess& Program() { return *program_; }

  // Whether the program ended by itself with exit code 0; says how it ended otherwise.
  ::testing::AssertionResult EndedWithCodeZero(const InstalledProgram& Installed) {
    std::optional<int> const status = program_->Wait();
    std::string const errors = ReadFile(Installed.ErrorsPath());
    if (!status) return ::testing::AssertionFailure() << "still running; it said: " << errors;
    if (WIFSIGNALED(*status)) {
      return ::testing::AssertionFailure() << "killed by " << strsignal(WTERMSIG(*status)) << "; it said: " << errors;
    }
    if (WEXITSTATUS(*status) != 0) {
      return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(*status) << "; it said: " << errors;
    }
    return ::testing::AssertionSuccess();
  }

  void Click(Point At, int Button = 1) {
    RunCommand("xdotool mousemove --window " + window_ + " " + std::to_string(At.x) + " " + std::to_string(At.y) +
        " click " + std::to_string(Button));
    std::this_thread::sleep_for(50ms);
  }
  void Type(const std::string& Text) { RunCommand("xdotool type --delay 20 '" + Text + "'"); }
  void Key(const std::string& Keys) { RunCommand("xdotool key --delay 20 " + Keys); }

  // The text of a field, copied through the clipboard.
  std::string FieldText(Point Field) {
    Click(Field);
    Key("ctrl+a ctrl+c");
    std::this_thread::sleep_for(100ms);
    return Output("timeout 5 xclip -o -selection clipboard");
  }

  // What the window manager's close box sends: WM_DELETE_WINDOW, once the program has
  // handled the input before it.
  void RequestClose() {
    std::this_thread::sleep_for(200ms);
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    auto atom = [&](const char* Name) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 0, std::strlen(Name), Name), nullptr);
      xcb_atom_t const value = reply->atom;
      free(reply);
      return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(std::stoul(window_));
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // A checked request waits for the server: requests still unread when the connection
    // closes may be dropped.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&event)));
    EXPECT_EQ(error, nullptr) << "the close request was refused";
    free(error);
    xcb_disconnect(connection);
  }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> program_;
  std::string display_;
  std::string window_;
};

std::string const StartSettings = "[FORM]\nHeight=128\n[VALUE]\nEdit1=0\nEdit2=0\nEdit4=0\n";

TEST_F(Desktop, WindowOpensAtItsPlaceAndComputesFromTypedKeys) {
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  std::string const geometry = Output("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Position: 279,154"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 241x128"), std::string::npos) << geometry;

  Type("12");
  Key("Tab");
  Type("3");
  Click(Divide);
  EXPECT_EQ(FieldText(Edit3), "4");

  Click(Edit1);
  Type("-");  // refused: the left operand stays 12
  Click(Divide);
  EXPECT_EQ(FieldText(Edit3), "4");

  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), "[FORM]\nHeight=128\n[VALUE]\nEdit1=12\nEdit2=3\nEdit4=0\n");
}

TEST_F(Desktop, ClosingWritesTheHeightAndTheOperandTexts) {
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty());
  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), StartSettings);
}

TEST_F(Desktop, ClosingExpandedWritesTheExpandedHeight) {
  InstalledProgram program;
  WriteFile(program.SettingsPath(), "; mine\n[Other]\nkept=yes\n");
  ASSERT_FALSE(Start(program).empty());
  Click(Edit1);
  Key("BackSpace");  // an empty Edit1
  Click(Edit2);
  Key("End");
  Type(",5");
  Click(More);
  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()),
            "; mine\n[Other]\nkept=yes\n[FORM]\nHeight=208\n[VALUE]\nEdit1=\nEdit2=0,5\nEdit4=0\n");
}

TEST_F(Desktop, HiddenEdit4IsWrittenToo) {
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty());
  Click(More);
  Click(Edit4);
  Key("BackSpace");
  Type("7");
  Click(Less);
  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), "[FORM]\nHeight=128\n[VALUE]\nEdit1=0\nEdit2=0\nEdit4=7\n");
}

TEST_F(Desktop, ExitEndsTheProgramWithoutTouchingTheSettings) {
  InstalledProgram program;
  WriteFile(program.SettingsPath(), "[FORM]\r\nHeight=999\r\n");
  ASSERT_FALSE(Start(program).empty());
  Click(Background, 3);
  Key("Down Down Return");
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), "[FORM]\r\nHeight=999\r\n");
}

TEST_F(Desktop, SettingsWrittenByHandChangeNothingAtTheNextStart) {
  InstalledProgram program;
  WriteFile(program.SettingsPath(), "[FORM]\nHeight=208\n[VALUE]\nEdit1=99\nEdit2=1\nEdit4=5\n");
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty());
  EXPECT_NE(Output("xdotool getwindowgeometry " + window).find("Geometry: 241x128"), std::string::npos);
  Click(Plus);
  EXPECT_EQ(FieldText(Edit3), "0") << "both operands start at 0";
}

TEST_F(Desktop, AnUnwritableSettingsFileStillLetsTheProgramEnd) {
  InstalledProgram program;
  WriteFile(program.SettingsPath(), "[FORM]\nHeight=1\n");
  std::filesystem::permissions(program.SettingsPath(), std::filesystem::perms::owner_read);
  ASSERT_FALSE(Start(program).empty());
  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), "[FORM]\nHeight=1\n");
}

// Under a file-size limit smaller than the settings file, the rewrite fails quietly and the
// program still ends with code 0, the file as it was and no temporary file left.
TEST_F(Desktop, AFileSizeLimitStillLetsTheProgramEnd) {
  InstalledProgram program;
  std::string const before = "[FORM]\nHeight=1\n; " + std::string(1200, '#') + "\n";
  WriteFile(program.SettingsPath(), before);
  ASSERT_FALSE(Start(program, {"prlimit", "--fsize=1024", "--"}).empty());
  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), before);
  for (const auto& entry : std::filesystem::directory_iterator(program.Folder())) {
    EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path() << " was left behind";
  }
}

}  // namespace

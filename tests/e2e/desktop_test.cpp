// The real program on a real X server (Xvfb), driven by real key and mouse events through
// xdotool, as a person would use it.
#include "desktop.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace {

std::string const StartSettings = "[FORM]\nHeight=128\n[VALUE]\nEdit1=0\nEdit2=0\nEdit4=0\n";

// What xdotool says of the window of a fresh start, with no window manager: its place as the
// form gives it, and its compact size.
std::string DesignedPlace() {
  QPoint const place = TheDesignedForm().outerPlace;
  return "Position: " + std::to_string(place.x()) + "," + std::to_string(place.y());
}
std::string CompactSize() {
  return "Geometry: " + std::to_string(TheDesignedForm().clientSize.width()) + "x128";
}

// The window of a fresh start at its place and size, dividing 12 by 3 typed into it; mirrored,
// the place of the divide button would hold another.
void ExpectAtItsPlaceDividingTypedNumbers(Desktop& Session, const std::string& Window) {
  std::string const geometry = Output("xdotool getwindowgeometry " + Window);
  EXPECT_NE(geometry.find(DesignedPlace()), std::string::npos) << geometry;
  EXPECT_NE(geometry.find(CompactSize()), std::string::npos) << geometry;
  Session.Type("12");
  Session.Key("Tab");
  Session.Type("3");
  Session.Click(Divide);
  EXPECT_EQ(Session.FieldText(Edit3), "4");
}

TEST_F(Desktop, WindowOpensAtItsPlaceAndComputesFromTypedKeys) {
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  ExpectAtItsPlaceDividingTypedNumbers(*this, window);

  Click(Edit1);
  Type("-");  // refused: the left operand stays 12
  Click(Divide);
  EXPECT_EQ(FieldText(Edit3), "4");

  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()),
            "[FORM]\nHeight=128\n[VALUE]\nEdit1=12\nEdit2=3\nEdit4=0\n");
}

// An XPM image of one character a pixel as _NET_WM_ICON gives it: the width, the height, then
// each pixel as ARGB, opaque but for "None".
std::vector<std::uint32_t> IconValuesOf(const std::string& Xpm) {
  std::vector<std::string> lines;
  std::regex const quoted("\"([^\"]*)\"");
  for (std::sregex_iterator line(Xpm.begin(), Xpm.end(), quoted); line != std::sregex_iterator();
       ++line) {
    lines.push_back((*line)[1]);
  }
  if (lines.empty()) return {};
  std::istringstream header(lines[0]);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t colours = 0;
  header >> width >> height >> colours;
  if (lines.size() != 1 + colours + height) return {};
  constexpr std::uint32_t Opaque = 0xff000000;
  constexpr int Hexadecimal = 16;
  std::map<char, std::uint32_t> argb;
  for (std::size_t colour = 1; colour <= colours; ++colour) {
    std::string const value = lines[colour].substr(lines[colour].rfind(' ') + 1);
    std::uint32_t pixel = 0;  // None: transparent
    if (value != "None") {
      pixel =
          Opaque | static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, Hexadecimal));
    }
    argb[lines[colour][0]] = pixel;
  }
  std::vector<std::uint32_t> values = {width, height};
  for (std::size_t row = 1 + colours; row < lines.size(); ++row) {
    for (char const pixel : lines[row]) values.push_back(argb[pixel]);
  }
  return values;
}

// The window manager shows the program's own icon for the window, every pixel of it.
TEST_F(Desktop, TheWindowCarriesTheProgramsIcon) {
  std::vector<std::uint32_t> const expected = IconValuesOf(ReadFile(ICON_FILE));
  ASSERT_EQ(expected.size(), 2 + std::size_t{32} * 32) << "the icon file was not read";
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty());
  EXPECT_EQ(WindowIcon(), expected);
}

// A dock or a task bar finds the desktop entry of a window by the entry's StartupWMClass,
// which is the window's class name (WM_CLASS): the running program is shown as the entry's.
TEST_F(Desktop, TheWindowsClassIsTheOneItsDesktopEntryNames) {
  std::string entry_class;
  std::istringstream entry(ReadFile(DESKTOP_ENTRY));
  for (std::string line; std::getline(entry, line);)
    if (line.starts_with("StartupWMClass=")) entry_class = line.substr(line.find('=') + 1);
  ASSERT_FALSE(entry_class.empty()) << DESKTOP_ENTRY << " names no StartupWMClass";
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty());
  auto const [instance, window_class] = WindowClass();
  EXPECT_EQ(window_class, entry_class) << "the window's instance name is " << instance;
}

TEST_F(Desktop, TheToolkitsOwnOptionsChangeNothing) {
  InstalledProgram program;
  std::string const window =
      Start(program, {"-reverse", "-qwindowtitle", "Foo", "-geometry", "300x300+500+500",
                      "-platform", "offscreen", "-style", "windows"});
  ASSERT_FALSE(window.empty()) << "no window named as always; it said: "
                               << ReadFile(program.ErrorsPath());
  ExpectAtItsPlaceDividingTypedNumbers(*this, window);
}

TEST_F(Desktop, SettingsWrittenByHandChangeNothingAtTheNextStart) {
  InstalledProgram program;
  WriteFile(program.SettingsPath(), "[FORM]\nHeight=208\n[VALUE]\nEdit1=99\nEdit2=1\nEdit4=5\n");
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty());
  EXPECT_NE(Output("xdotool getwindowgeometry " + window).find(CompactSize()), std::string::npos);
  Click(Plus);
  EXPECT_EQ(FieldText(Edit3), "0") << "both operands start at 0";
}

// Under a point locale the point is the separator typed, read and shown, and the comma is
// refused.
TEST_F(Desktop, UnderAPointLocaleAFractionIsTypedWithThePoint) {
  TemporaryFolder locales;
  ASSERT_TRUE(RunUnderLocale("en_US", locales));
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  Type("1.5");
  Key("Tab");
  Type("2");
  Click(Plus);
  EXPECT_EQ(FieldText(Edit3), "3.5");

  Click(Edit2);
  Type(",");  // refused: the right operand stays 2
  Click(Plus);
  EXPECT_EQ(FieldText(Edit3), "3.5");
}

// ---- Ways the program ends, and what each leaves in Config.ini ----------------------

// One thing a person does in the window.
struct Step {
  enum Kind { ClickAt, RightClickAt, Press, Write } kind;
  Point at;
  const char* text;
};
Step ClickOn(Point At) { return {Step::ClickAt, At, ""}; }
Step RightClickOn(Point At) { return {Step::RightClickAt, At, ""}; }
Step Press(const char* Keys) { return {Step::Press, {}, Keys}; }
Step Write(const char* Text) { return {Step::Write, {}, Text}; }

struct Ending {
  const char* name;
  std::optional<std::string> before;  // Config.ini at the start, if there is one
  bool readOnly;                      // the file may not be written
  std::vector<std::string> launcher;  // what the program is started through
  std::vector<Step> steps;
  bool closeRequest;  // the close box; otherwise the steps end the program themselves
  std::string after;
};

void PrintTo(const Ending& Row, std::ostream* Out) { *Out << Row.name; }

std::string const LongComment = "; " + std::string(1200, '#') + "\n";

const Ending Endings[] = {
    {"CloseWritesTheHeightAndTheOperandTexts", std::nullopt, false, {}, {}, true, StartSettings},
    {"CloseExpandedWritesTheExpandedHeightAfterTheLinesOfOthers",
     "; mine\n[Other]\nkept=yes\n",
     false,
     {},
     {ClickOn(Edit1), Press("BackSpace"), ClickOn(Edit2), Press("End"), Write(".5"), ClickOn(More)},
     true,
     "; mine\n[Other]\nkept=yes\n[FORM]\nHeight=208\n[VALUE]\nEdit1=\nEdit2=0.5\nEdit4=0\n"},
    {"CloseWritesTheHiddenEdit4Too",
     std::nullopt,
     false,
     {},
     {ClickOn(More), ClickOn(Edit4), Press("BackSpace"), Write("7"), ClickOn(Less)},
     true,
     "[FORM]\nHeight=128\n[VALUE]\nEdit1=0\nEdit2=0\nEdit4=7\n"},
    {"ExitLeavesTheSettingsUntouched",
     "[FORM]\r\nHeight=999\r\n",
     false,
     {},
     {RightClickOn(Background), Press("Down Down Return")},
     false,
     "[FORM]\r\nHeight=999\r\n"},
    {"AnUnwritableFileStaysAsItWas",
     "[FORM]\nHeight=1\n",
     true,
     {},
     {},
     true,
     "[FORM]\nHeight=1\n"},
    // Under a file-size limit smaller than the file, the rewrite fails quietly.
    {"AFileSizeLimitLeavesTheFileAsItWas",
     "[FORM]\nHeight=1\n" + LongComment,
     false,
     {"prlimit", "--fsize=1024", "--"},
     {},
     true,
     "[FORM]\nHeight=1\n" + LongComment},
};

class ProgramEnd : public Desktop, public ::testing::WithParamInterface<Ending> {
 protected:
  void Do(const Step& Each) {
    switch (Each.kind) {
      case Step::ClickAt:
        return Click(Each.at);
      case Step::RightClickAt:
        return Click(Each.at, 3);
      case Step::Press:
        return Key(Each.text);
      case Step::Write:
        return Type(Each.text);
    }
  }
};

// However the program ends it ends with code 0, leaves Config.ini as the row says and no
// temporary file behind.
TEST_P(ProgramEnd, EndsWithCodeZeroAndLeavesTheSettingsAsExpected) {
  const Ending& ending = GetParam();
  InstalledProgram program;
  if (ending.before) WriteFile(program.SettingsPath(), *ending.before);
  if (ending.readOnly) {
    std::filesystem::permissions(program.SettingsPath(), std::filesystem::perms::owner_read);
  }
  ASSERT_FALSE(Start(program, {}, ending.launcher).empty()) << ReadFile(program.ErrorsPath());
  for (const Step& step : ending.steps) Do(step);
  if (ending.closeRequest) RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), ending.after);
  for (const auto& entry : std::filesystem::directory_iterator(program.Folder())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Desktop, ProgramEnd, ::testing::ValuesIn(Endings),
                         [](const ::testing::TestParamInfo<Ending>& Info) {
                           return std::string(Info.param.name);
                         });

}  // namespace

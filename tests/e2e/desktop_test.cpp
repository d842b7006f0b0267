// The real program on a real X server (Xvfb), driven by real key and mouse events through
// xdotool, as a person would use it.
#include "desktop.h"

namespace {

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
  EXPECT_EQ(ReadFile(program.SettingsPath()),
            "[FORM]\nHeight=128\n[VALUE]\nEdit1=12\nEdit2=3\nEdit4=0\n");
}

TEST_F(Desktop, TheToolkitsOwnOptionsChangeNothing) {
  InstalledProgram program;
  std::string const window =
      Start(program, {"-reverse", "-qwindowtitle", "Foo", "-geometry", "300x300+500+500",
                      "-platform", "offscreen", "-style", "windows"});
  ASSERT_FALSE(window.empty()) << "no window named as always; it said: "
                               << ReadFile(program.ErrorsPath());
  std::string const geometry = Output("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Position: 279,154"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 241x128"), std::string::npos) << geometry;
  Type("12");
  Key("Tab");
  Type("3");
  Click(Divide);  // mirrored, the place of the divide button would hold another
  EXPECT_EQ(FieldText(Edit3), "4");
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
  EXPECT_EQ(ReadFile(program.SettingsPath()),
            "[FORM]\nHeight=128\n[VALUE]\nEdit1=0\nEdit2=0\nEdit4=7\n");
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
  EXPECT_NE(Output("xdotool getwindowgeometry " + window).find("Geometry: 241x128"),
            std::string::npos);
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
  ASSERT_FALSE(Start(program, {}, {"prlimit", "--fsize=1024", "--"}).empty());
  RequestClose();
  EXPECT_TRUE(EndedWithCodeZero(program));
  EXPECT_EQ(ReadFile(program.SettingsPath()), before);
  for (const auto& entry : std::filesystem::directory_iterator(program.Folder())) {
    EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path() << " was left behind";
  }
}

}  // namespace

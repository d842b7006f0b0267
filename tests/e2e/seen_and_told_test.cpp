// What a person sees of the fields on the screen and what a screen reader is told of them: the
// real program under a window manager on a private X server, read through a screenshot's
// pixels and through the accessibility bus, as a screen reader reads it.
#include <cstring>
#include <set>
#include <sstream>

#include <gmock/gmock.h>

#include "desktop.h"
#include "session_bus.h"

namespace {

// A rectangle on the screen as the bus gives it.
struct Extents {
  int x = 0, y = 0, width = 0, height = 0;
  bool Inside(const Extents& Outer) const {
    return x >= Outer.x && y >= Outer.y && x + width <= Outer.x + Outer.width &&
           y + height <= Outer.y + Outer.height;
  }
};

std::ostream& operator<<(std::ostream& Stream, const Extents& Area) {
  return Stream << Area.width << "x" << Area.height << " at " << Area.x << "," << Area.y;
}

// One control as a screen reader reads it: its role, its name and its states.
struct Told {
  std::string role, name;
  std::set<std::string> states;
};

// The window under openbox with a session bus of its own, the program started as with a screen
// reader running; the test reads the bus as the screen reader does.
class SeenAndTold : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    StartWindowManager({"openbox", "--sm-disable"}, true);
    bus_ = StartSessionBus(runtime_);
    ASSERT_TRUE(Answers(SessionBusAddress(runtime_))) << "the session bus did not answer";
    SetProgramVariable("XDG_RUNTIME_DIR", runtime_.Path().string());
    SetProgramVariable("DBUS_SESSION_BUS_ADDRESS", SessionBusAddress(runtime_));
    SetProgramVariable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  }

  void TearDown() override {
    Desktop::TearDown();
    bus_.reset();
  }

  // What the accessibility driver prints for the command (tests/e2e/atspi_drive.py).
  std::string Read(const std::string& Command) {
    return Output(AccessibilityDriver(SessionBusAddress(runtime_), Command));
  }

  std::string TextOf(const std::string& Field) {
    std::string text = Read("text '" + Field + "'");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Whether the field comes to hold Text: keys reach the program after the test sends them.
  ::testing::AssertionResult Holds(const std::string& Field, const std::string& Text) {
    std::string seen;
    if (Eventually([&] { return (seen = TextOf(Field)) == Text; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Field << " held \"" << seen << "\", not \"" << Text
                                         << "\", within " << WaitSeconds << " s";
  }

  // Whether the field comes to have Text selected ("" for none).
  ::testing::AssertionResult Selects(const std::string& Field, const std::string& Text) {
    std::string seen;
    auto const selection = [&] {
      seen = Read("selection '" + Field + "'");
      if (!seen.empty() && seen.back() == '\n') seen.pop_back();
      return seen;
    };
    if (Eventually([&] { return selection() == Text; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Field << " had \"" << seen << "\" selected, not \""
                                         << Text << "\", within " << WaitSeconds << " s";
  }

  // The field's first character and the field itself, on the screen.
  std::pair<Extents, Extents> FirstCharacterAndField(const std::string& Field) {
    std::istringstream read(Read("extents '" + Field + "'"));
    Extents first;
    Extents field;
    read >> first.x >> first.y >> first.width >> first.height >> field.x >> field.y >>
        field.width >> field.height;
    return {first, field};
  }

  // The window, then each of its controls, by name.
  std::map<std::string, Told> Controls() {
    std::map<std::string, Told> controls;
    std::istringstream read(Read("controls"));
    std::string line;
    bool first = true;
    while (std::getline(read, line)) {
      std::istringstream fields(line);
      Told told;
      std::string states;
      std::getline(fields, told.role, '\t');
      std::getline(fields, told.name, '\t');
      std::getline(fields, states);
      std::istringstream each(states);
      for (std::string state; std::getline(each, state, ',');) told.states.insert(state);
      controls[first ? std::string("window") : told.name] = told;
      first = false;
    }
    return controls;
  }

  // The control's pixels once the screen shows something else than Than: what a paint of the
  // program brings, whenever the X server gets it.
  std::vector<std::uint8_t> PixelsOtherThan(const char* Control,
                                            const std::vector<std::uint8_t>& Than) {
    std::vector<std::uint8_t> seen;
    Eventually([&] { return (seen = Pixels(Control)) != Than; });
    return seen;
  }

  // The control's pixels once it is drawn: an area of one colour is one not yet painted.
  std::vector<std::uint8_t> DrawnPixels(const char* Control) {
    constexpr std::size_t BytesPerPixel = 4;  // of a 24-bit screen, as the X server sends them
    auto const oneColour = [](const std::vector<std::uint8_t>& Seen) {
      for (std::size_t at = BytesPerPixel; at + BytesPerPixel <= Seen.size(); at += BytesPerPixel)
        if (std::memcmp(Seen.data(), Seen.data() + at, BytesPerPixel) != 0) return false;
      return true;
    };
    std::vector<std::uint8_t> seen;
    Eventually([&] { return !oneColour(seen = Pixels(Control)); });
    return seen;
  }

 private:
  TemporaryFolder runtime_;
  std::unique_ptr<ChildProcess> bus_;
};

// A result longer than its field.
struct LongResult {
  const char* name;
  const char* left;   // the operands, set through the bus as a paste would set them
  const char* right;  // empty: a function of the lower row
  bool lowerRow;
  const char* button;  // the control clicked
  const char* shown;
};

void PrintTo(const LongResult& Case, std::ostream* Stream) { *Stream << Case.name; }

const LongResult LongResults[] = {
    {"one_third", "1", "3", false, "SpeedButton2", "0.333333333333333"},
    {"minus_one_third", "-1", "3", false, "SpeedButton2", "-0.333333333333333"},
    {"cosine_of_3", "3", "", true, "SpeedButton6", "-0.989992496600445"},
};

class ResultOnScreen : public SeenAndTold, public ::testing::WithParamInterface<LongResult> {};

// The result shows its first character: the bus puts it inside the field, and the field's
// pixels change when its caret goes to the end, where the first character leaves the field.
TEST_P(ResultOnScreen, ShowsItsFirstCharacterUntilTheCaretGoesToTheEnd) {
  const LongResult& row = GetParam();
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  const char* const result = row.lowerRow ? "Edit5" : "Edit3";
  std::string const resultName = row.lowerRow ? "Результат функции" : "Результат";
  if (row.lowerRow) {
    Click(More);
    Read("set 'Число' '" + std::string(row.left) + "'");
  } else {
    Read("set 'Первое число' '" + std::string(row.left) + "'");
    Read("set 'Второе число' '" + std::string(row.right) + "'");
  }
  std::vector<std::uint8_t> const zero = DrawnPixels(result);
  Click(CentreOf(row.button));
  ASSERT_TRUE(Holds(resultName, row.shown));
  std::vector<std::uint8_t> const shown = PixelsOtherThan(result, zero);
  ASSERT_TRUE(shown != zero) << "the field's pixels still show \"0\" after " << WaitSeconds << " s";

  auto const [first, field] = FirstCharacterAndField(resultName);
  EXPECT_TRUE(first.Inside(field))
      << "the first character, " << first << ", in the field, " << field;

  Read("caret '" + resultName + "' end");
  std::vector<std::uint8_t> const atTheEnd = PixelsOtherThan(result, shown);
  EXPECT_TRUE(atTheEnd != shown) << "the field shows the same pixels with the caret at the end, "
                                 << WaitSeconds << " s on: it showed the end already";
  auto const [firstThen, fieldThen] = FirstCharacterAndField(resultName);
  EXPECT_LT(firstThen.x, fieldThen.x)
      << "the first character, " << firstThen << ", left of the field, " << fieldThen;
}

INSTANTIATE_TEST_SUITE_P(Desktop, ResultOnScreen, ::testing::ValuesIn(LongResults),
                         [](const ::testing::TestParamInfo<LongResult>& Info) {
                           return std::string(Info.param.name);
                         });

// Under a comma locale the editing chords act in an operand field as in any field of the
// desktop, and typed keys still pass the key filter: "-" and "." insert nothing.
TEST_F(SeenAndTold, TheEditingChordsActInAnOperandFieldAndTypingIsStillFiltered) {
  TemporaryFolder locales;
  ASSERT_TRUE(RunUnderLocale("ru_RU", locales));
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  std::string const left = "Первое число";

  Click(Edit1);
  Key("ctrl+a");
  Type("7");
  ASSERT_TRUE(Holds(left, "7")) << "Ctrl+A, then 7";
  EXPECT_EQ(FieldText(Edit1), "7") << "Ctrl+C copies";
  RunCommand("printf %s '-2,5' | xclip -selection clipboard");
  ASSERT_TRUE(Eventually([] { return Output("xclip -o -selection clipboard") == "-2,5"; }))
      << "the test's clipboard did not take its text";
  Key("ctrl+a ctrl+v");
  ASSERT_TRUE(Holds(left, "-2,5")) << "Ctrl+V pastes the clipboard unfiltered";
  Key("ctrl+z");
  ASSERT_TRUE(Holds(left, "7")) << "Ctrl+Z undoes the paste";
  Key("ctrl+a ctrl+x");
  ASSERT_TRUE(Holds(left, "")) << "Ctrl+X cuts";
  EXPECT_TRUE(Eventually([] { return Output("xclip -o -selection clipboard") == "7"; }))
      << "Ctrl+X puts the text on the clipboard";
  Type("1-.,5");
  EXPECT_TRUE(Holds(left, "1,5")) << R"("-" and "." are refused, the comma passes)";
}

// A field reached any way but by a left click has its whole text selected: a right click opens
// the field's menu over its selected text, Tab selects the next field's; a left click leaves
// none selected.
TEST_F(SeenAndTold, EveryWayIntoAFieldButALeftClickSelectsItsText) {
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  std::string const first = "Первое число";
  std::string const second = "Второе число";
  ASSERT_TRUE(Selects(first, "0")) << "at the start";
  Click(Edit2, 3);
  EXPECT_TRUE(Selects(second, "0")) << "a right click";
  Key("Escape");
  Click(Edit1);
  EXPECT_TRUE(Selects(first, "")) << "a left click";
  Key("Tab");
  EXPECT_TRUE(Selects(second, "0")) << "Tab";
}

// A screen reader reads a frame named by the caption, two read-only result fields that are not
// editable, three editable operand fields, and the rest as before.
TEST_F(SeenAndTold, AScreenReaderReadsAFrameAndReadOnlyResults) {
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  std::map<std::string, Told> const controls = Controls();
  ASSERT_TRUE(controls.count("window")) << Read("controls");
  EXPECT_EQ(controls.at("window").role, "frame");
  EXPECT_EQ(controls.at("window").name, ProgramWindowName);
  struct Expected {
    const char* name;
    const char* role;
    bool editable;  // for a field: editable, or read-only
  };
  const Expected fields[] = {
      {"Первое число", "text", true},       {"Второе число", "text", true},
      {"Результат", "text", false},         {"Число", "text", true},
      {"Результат функции", "text", false},
  };
  for (const Expected& expected : fields) {
    SCOPED_TRACE(expected.name);
    ASSERT_TRUE(controls.count(expected.name)) << Read("controls");
    const Told& told = controls.at(expected.name);
    EXPECT_EQ(told.role, expected.role);
    EXPECT_EQ(told.states.count("editable"), expected.editable ? 1U : 0U);
    EXPECT_EQ(told.states.count("read-only"), expected.editable ? 0U : 1U);
    EXPECT_EQ(told.states.count("focusable"), 1U);
  }
  for (const char* button : {"Умножение", "Деление", "Процент", "More >>", "Cos"}) {
    ASSERT_TRUE(controls.count(button)) << button << ": " << Read("controls");
    // at-spi 2.50 and later name the push button's role "button".
    EXPECT_THAT(controls.at(button).role,
                ::testing::AnyOf(::testing::Eq("push button"), ::testing::Eq("button")))
        << button;
  }
}

}  // namespace

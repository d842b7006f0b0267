// The window's background as the desktop's own colour, read off the screen: the real program on
// a private X server under openbox, with each desktop's store of its background set to a colour
// and changed while the program runs.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "desktop.h"
#include "session_bus.h"
#include "temporary_folder.h"

namespace {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
constexpr Rgb ClassicDesktopBlue = 0x3A6EA5;
constexpr Rgb SeaGreen = 0x2E8B57;
constexpr Rgb Brick = 0xB22222;
constexpr Rgb Grey = 0x808080;

std::string Hex(Rgb Colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", Colour);
  return text;
}

constexpr int RedShift = 16;
constexpr int GreenShift = 8;
constexpr Rgb ChannelMask = 0xFF;
int Channel(Rgb Colour, int Shift) { return static_cast<int>((Colour >> Shift) & ChannelMask); }

// What the screen shows at a point of a window's client area, from the root window's image (on
// a server without a compositor, what the screen shows); none where the window or the image
// cannot be read, or the screen is not the usual 24-bit true colour.
std::optional<Rgb> ScreenPixel(const std::string& Window, Point At) {
  xcb_connection_t* const connection = xcb_connect(std::getenv("DISPLAY"), nullptr);
  xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  auto const window = static_cast<xcb_window_t>(std::stoul(Window));
  xcb_translate_coordinates_reply_t* const place = xcb_translate_coordinates_reply(
      connection,
      xcb_translate_coordinates(connection, window, screen->root, static_cast<std::int16_t>(At.x),
                                static_cast<std::int16_t>(At.y)),
      nullptr);
  std::optional<Rgb> pixel;
  if (place != nullptr && screen->root_depth == 24) {
    xcb_get_image_reply_t* const image =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                          place->dst_x, place->dst_y, 1, 1, ~0U),
                            nullptr);
    if (image != nullptr && xcb_get_image_data_length(image) >= 4) {
      std::uint32_t value = 0;
      std::memcpy(&value, xcb_get_image_data(image), sizeof value);
      pixel = value & 0xFFFFFF;  // blue, green, red, pad: little-endian 0x00RRGGBB
    }
    free(image);
  }
  free(place);
  xcb_disconnect(connection);
  return pixel;
}

std::string ShownText(std::optional<Rgb> Pixel) { return Pixel ? Hex(*Pixel) : "nothing"; }

// The colour as GSettings writes it, and as xfconf's rgba1 does (red, green, blue, alpha).
std::string GVariantText(Rgb Colour) { return "'" + Hex(Colour) + "'"; }
std::vector<std::string> Rgba(Rgb Colour) {
  constexpr double Full = 255.0;
  std::vector<std::string> values;
  for (int const shift : {RedShift, GreenShift, 0}) {
    values.push_back(std::to_string(Channel(Colour, shift) / Full));
  }
  values.emplace_back("1");
  return values;
}

// The desktop whose store a row sets: the name it gives itself in XDG_CURRENT_DESKTOP, and how a
// colour is set in its store (before the start, and again while the program runs).
class DesktopColour;
struct Store {
  const char* name;
  const char* desktop;
  std::function<void(DesktopColour&, Rgb)> setColour;
};

class DesktopColour : public Desktop, public ::testing::WithParamInterface<Store> {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (HasFatalFailure()) return;
    StartWindowManager({"openbox", "--sm-disable"}, true);
    SetProgramVariable("XDG_CONFIG_HOME", config_.Path().string());
    SetProgramVariable("GSETTINGS_BACKEND", "keyfile");
  }

  void TearDown() override {
    Desktop::TearDown();
    xfconfd_.reset();
    bus_.reset();
  }

  // Whether the window's background, between its fields and its buttons, comes to show Colour.
  ::testing::AssertionResult ShowsBackground(const std::string& Window, Rgb Colour) {
    std::optional<Rgb> shown;
    if (Eventually([&] {
          shown = ScreenPixel(Window, Background);
          return shown == Colour;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the window's background showed " << ShownText(shown) << ", not " << Hex(Colour)
           << ", for " << WaitSeconds << " s";
  }

 public:
  std::string ConfigFolder() const { return config_.Path().string(); }

  // Sets keys of a GSettings schema as the desktop's settings would, in the keyfile the program
  // reads.
  void SetGSettings(const std::string& Schema,
                    const std::vector<std::pair<std::string, std::string>>& Keys) const {
    for (const auto& [key, value] : Keys) RunCommand(GSettingsSet(Schema, key, value));
  }

  // Sets a property of the channel xfce4-desktop in the test's own xfconfd, started at the
  // first call on a session bus of the test's own, which the program is given.
  void SetXfconf(const std::string& Property, const std::string& Type,
                 const std::vector<std::string>& Values) {
    if (!xfconfd_) StartXfconfd();
    std::string command = "env DBUS_SESSION_BUS_ADDRESS='" + BusAddress() +
                          "' xfconf-query -c xfce4-desktop -n -p " + Property;
    for (std::size_t count = 0; count < Values.size(); ++count) command += " -t " + Type;
    for (const std::string& value : Values) command += " -s " + value;
    RunCommand(command);
  }

  // Sets the solid colour of a workspace's backdrop, as xfdesktop's settings would.
  void SetXfceWorkspace(int Workspace, Rgb Colour) {
    // Xvfb's one RandR output is named "screen": Qt and xfdesktop name the monitor by it.
    std::string const workspace =
        "/backdrop/screen0/monitorscreen/workspace" + std::to_string(Workspace) + "/";
    SetXfconf(workspace + "color-style", "int", {"0"});
    SetXfconf(workspace + "image-style", "int", {"0"});
    SetXfconf(workspace + "rgba1", "double", Rgba(Colour));
  }

  // Stops xfconfd: it keeps its name on the bus, and answers nothing.
  void SilenceXfconfd() { xfconfd_->Signal(SIGSTOP); }

 private:
  std::string BusAddress() const { return SessionBusAddress(runtime_); }

  std::string GSettingsSet(const std::string& Schema, const std::string& Key,
                           const std::string& Value) const {
    return "env GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME='" + ConfigFolder() + "' gsettings set " +
           Schema + " " + Key + " \"" + Value + "\"";
  }

  void StartXfconfd() {
    std::vector<std::pair<std::string, std::string>> const environment = {
        {"XDG_CONFIG_HOME", ConfigFolder()}, {"DBUS_SESSION_BUS_ADDRESS", BusAddress()}};
    bus_ = StartSessionBus(runtime_);
    ASSERT_TRUE(Answers(BusAddress())) << "the session bus did not answer";
    xfconfd_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"}, environment);
    ASSERT_TRUE(Eventually([this] {
      return Output("env DBUS_SESSION_BUS_ADDRESS='" + BusAddress() +
                    "' dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                    "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
                    "string:org.xfce.Xfconf")
                 .find("boolean true") != std::string::npos;
    })) << "xfconfd did not take its name on the bus";
    SetProgramVariable("DBUS_SESSION_BUS_ADDRESS", BusAddress());
  }

  TemporaryFolder config_;
  TemporaryFolder runtime_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> xfconfd_;
};

// Writes a file whole, as KConfig, QSettings and GLib do: a new file renamed over the old one.
void ReplaceFile(const std::string& Path, const std::string& Content) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  WriteFile(Path + ".new", Content);
  std::filesystem::rename(Path + ".new", Path);
}

std::string PlasmaFile(Rgb Colour) {
  return "[Containments][1]\nformfactor=2\nlastScreen=0\nlocation=4\nplugin=org.kde.panel\n"
         "wallpaperplugin=org.kde.image\n\n"
         "[Containments][2]\nactivityId=a\nformfactor=0\nlastScreen=0\nlocation=0\n"
         "plugin=org.kde.plasma.folder\nwallpaperplugin=org.kde.color\n\n"
         "[Containments][2][Wallpaper][org.kde.color][General]\nColor=" +
         std::to_string(Channel(Colour, RedShift)) + "," +
         std::to_string(Channel(Colour, GreenShift)) + "," + std::to_string(Channel(Colour, 0)) +
         "\n";
}

const Store Stores[] = {
    {"Gnome", "ubuntu:GNOME",
     [](DesktopColour& Session, Rgb Colour) {
       Session.SetGSettings(
           "org.gnome.desktop.background",
           {{"picture-options", "'none'"}, {"primary-color", GVariantText(Colour)}});
     }},
    {"Mate", "MATE",
     [](DesktopColour& Session, Rgb Colour) {
       Session.SetGSettings("org.mate.background", {{"picture-filename", "''"},
                                                    {"color-shading-type", "'solid'"},
                                                    {"primary-color", GVariantText(Colour)}});
     }},
    {"Cinnamon", "X-Cinnamon",
     [](DesktopColour& Session, Rgb Colour) {
       Session.SetGSettings(
           "org.cinnamon.desktop.background",
           {{"picture-options", "'centered'"}, {"primary-color", GVariantText(Colour)}});
     }},
    {"Xfce", "XFCE",
     [](DesktopColour& Session, Rgb Colour) { Session.SetXfceWorkspace(0, Colour); }},
    // One backdrop for every workspace: the one of the workspace xfdesktop names, not the first.
    {"XfceOneWorkspaceForAll", "XFCE",
     [](DesktopColour& Session, Rgb Colour) {
       constexpr int Named = 2;
       Session.SetXfconf("/backdrop/single-workspace-mode", "bool", {"true"});
       Session.SetXfconf("/backdrop/single-workspace-number", "int", {std::to_string(Named)});
       Session.SetXfceWorkspace(0, Grey);
       Session.SetXfceWorkspace(Named, Colour);
     }},
    {"Plasma", "KDE",
     [](DesktopColour& Session, Rgb Colour) {
       ReplaceFile(Session.ConfigFolder() + "/plasma-org.kde.plasma.desktop-appletsrc",
                   PlasmaFile(Colour));
     }},
    {"Lxqt", "LXQt",
     [](DesktopColour& Session, Rgb Colour) {
       // Written into the file itself, as an editor may.
       std::string const folder = Session.ConfigFolder() + "/pcmanfm-qt/lxqt";
       std::filesystem::create_directories(folder);
       WriteFile(folder + "/settings.conf",
                 "[Desktop]\nBgColor=" + Hex(Colour) + "\nWallpaperMode=none\n");
     }},
    {"Lxde", "LXDE",
     [](DesktopColour& Session, Rgb Colour) {
       ReplaceFile(Session.ConfigFolder() + "/pcmanfm/LXDE/desktop-items-0.conf",
                   "[*]\nwallpaper_mode=color\ndesktop_bg=" + Hex(Colour) + "\n");
     }},
};

void PrintTo(const Store& Row, std::ostream* Out) { *Out << Row.name; }

// The window takes the desktop's colour at its start, and a colour set while it runs.
TEST_P(DesktopColour, TheWindowsBackgroundIsTheDesktopsColourAndFollowsAChange) {
  const Store& store = GetParam();
  SetProgramVariable("XDG_CURRENT_DESKTOP", store.desktop);
  store.setColour(*this, SeaGreen);
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  EXPECT_TRUE(ShowsBackground(window, SeaGreen)) << ReadFile(program.ErrorsPath());
  store.setColour(*this, Brick);
  EXPECT_TRUE(ShowsBackground(window, Brick)) << ReadFile(program.ErrorsPath());
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopColour, ::testing::ValuesIn(Stores),
                         [](const ::testing::TestParamInfo<Store>& Info) {
                           return std::string(Info.param.name);
                         });

class NoDesktopColour : public DesktopColour {};

// Where no desktop says, or the desktop's picture covers it all, the window is the classic blue.
TEST_F(NoDesktopColour, WithNoDesktopNamedTheWindowIsTheClassicBlue) {
  InstalledProgram program;
  std::string const window = Start(program, {}, {"env", "-u", "XDG_CURRENT_DESKTOP"});
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  EXPECT_TRUE(ShowsBackground(window, ClassicDesktopBlue));
}

TEST_F(NoDesktopColour, APictureOverTheWholeDesktopLeavesTheClassicBlueUntilItGoes) {
  SetProgramVariable("XDG_CURRENT_DESKTOP", "GNOME");
  SetGSettings("org.gnome.desktop.background", {{"picture-uri", "'file:///nowhere.png'"},
                                                {"picture-options", "'zoom'"},
                                                {"primary-color", GVariantText(SeaGreen)}});
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  EXPECT_TRUE(ShowsBackground(window, ClassicDesktopBlue));
  SetGSettings("org.gnome.desktop.background", {{"picture-options", "'none'"}});
  EXPECT_TRUE(ShowsBackground(window, SeaGreen));
}

TEST_F(NoDesktopColour, AStoreThatDoesNotAnswerLeavesTheClassicBlue) {
  SetProgramVariable("XDG_CURRENT_DESKTOP", "XFCE");
  Stores[3].setColour(*this, SeaGreen);
  SilenceXfconfd();
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << "the window did not open with xfconfd silent: "
                               << ReadFile(program.ErrorsPath());
  EXPECT_TRUE(ShowsBackground(window, ClassicDesktopBlue));
}

TEST_F(NoDesktopColour, AMalformedColourLeavesTheClassicBlue) {
  SetProgramVariable("XDG_CURRENT_DESKTOP", "KDE");
  std::string file = PlasmaFile(SeaGreen);
  file.replace(file.rfind("Color=") + 6, std::string::npos, "300,0,0\n");
  ReplaceFile(ConfigFolder() + "/plasma-org.kde.plasma.desktop-appletsrc", file);
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  EXPECT_TRUE(ShowsBackground(window, ClassicDesktopBlue));
}

}  // namespace

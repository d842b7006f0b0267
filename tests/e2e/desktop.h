#pragma once

// A real X server (Xvfb) for end-to-end tests, optionally with a window manager on it, and
// the real program driven through xdotool as a person would use it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "child_process.h"
#include "compiled_locale.h"
#include "designed_form.h"
#include "eventually.h"
#include "installed_program.h"
#include "virtual_x_server.h"
#include "x_requests.h"

using namespace std::chrono_literals;

// The title the program gives its window.
inline const std::string ProgramWindowName = "Калькулятор";

inline std::string Output(const std::string& Command) {
  std::string output;
  if (FILE* pipe = popen(Command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

inline void RunCommand(const std::string& Command) {
  ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
}

// A point in the window's client area.
struct Point {
  int x, y;
};

inline Point CentreOf(const char* Control) {
  QPoint const centre = TheDesignedForm().Control(QString::fromUtf8(Control)).geometry.center();
  return {centre.x(), centre.y()};
}

// Points of the window's layout, from its form file.
inline const Point Edit1 = CentreOf("Edit1"), Edit2 = CentreOf("Edit2"), Edit3 = CentreOf("Edit3"),
                   Edit4 = CentreOf("Edit4");
inline const Point Divide = CentreOf("SpeedButton2"), Plus = CentreOf("SpeedButton3"),
                   More = CentreOf("More"), Less = CentreOf("Less");
// Below "+", midway between the row of fields and the row of buttons: in no control.
inline const Point Background = {
    Plus.x, (TheDesignedForm().Control(QStringLiteral("Edit3")).geometry.bottom() +
             TheDesignedForm().Control(QStringLiteral("SpeedButton3")).geometry.top()) /
                2};

// Where the window is on the screen: its outer corner and height, frame included, and the width
// of its client area.
struct OuterGeometry {
  int x, y, height, clientWidth;
  bool operator==(const OuterGeometry&) const = default;
};

inline std::ostream& operator<<(std::ostream& Stream, const OuterGeometry& Geometry) {
  return Stream << "outer corner " << Geometry.x << "," << Geometry.y << ", outer height "
                << Geometry.height << ", client width " << Geometry.clientWidth;
}

// A virtual X server for the test, with no window manager unless one is started.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<VirtualXServer>();
    ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
    display_ = server_->Display();
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
  }

  void TearDown() override {
    program_.reset();
    if (connection_ != nullptr) xcb_disconnect(connection_);
    windowManager_.reset();
    server_.reset();
  }

  // Points the test's X clients, the program among them, at another X server.
  void UseDisplay(const std::string& Display) {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
    atoms_.clear();
    holder_ = XCB_WINDOW_NONE;
    display_ = Display;
    setenv("DISPLAY", display_.c_str(), 1);
  }

  // Starts a window manager by its command and waits until it manages the screen and, where
  // it follows the EWMH, has announced itself and answers requests.
  void StartWindowManager(const std::vector<std::string>& Command, bool Announces) {
    windowManager_ =
        std::make_unique<ChildProcess>(Command, std::vector<std::pair<std::string, std::string>>{});
    AwaitState(
        Command[0] + (Announces ? " managing the screen, announced" : " managing the screen"),
        [this] { return SeenWindowManager(); },
        [&](const WindowManagerSeen& Seen) {
          return Seen.manages && (Seen.announced || !Announces);
        });
    // Announced is not yet running: openbox announces itself early in its start, takes the
    // events that come meanwhile into a queue of its own as it ends its start, then sleeps
    // until yet another event arrives. A window mapped in that moment stays unmapped, without
    // a frame, as long as nothing else happens on the display. A request answered shows the
    // window manager out of its start and handling events as they come.
    if (Announces) {
      ASSERT_TRUE(WindowManagerCaughtUp()) << Command[0] << " after its start";
    }
  }

  // Sets the X resources every X client reads at its start, as xrdb does; the test's own
  // connection keeps the server from resetting them away.
  void SetResources(const std::string& Resources) {
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, Root(), Atom("RESOURCE_MANAGER"),
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(Resources.size()),
                        Resources.data());
    RoundTrip(Connection());
  }

  // An environment variable for the program; LC_ALL takes the place of the usual C.UTF-8.
  void SetProgramVariable(const std::string& Name, const std::string& Value) {
    programVariables_.emplace_back(Name, Value);
  }

  // Runs the program under the UTF-8 locale of the system's sources named Source ("en_US"),
  // compiled into Locales; fails where localedef could not build it.
  ::testing::AssertionResult RunUnderLocale(const std::string& Source,
                                            const TemporaryFolder& Locales) {
    std::string const name = Source + ".UTF-8";
    CompileLocale(Source, Locales.Path(), name);
    if (!std::filesystem::exists(Locales.Path() / name))
      return ::testing::AssertionFailure() << "localedef could not build " << name;
    SetProgramVariable("LOCPATH", Locales.Path().string());
    SetProgramVariable("LC_ALL", name);
    return ::testing::AssertionSuccess();
  }

  // The screen pixels to the 96-dpi pixel the program runs at: the test's points are scaled by
  // it.
  void SetScale(double Scale) { scale_ = Scale; }

  // The program's window with its frame, in screen pixels: the frame the window manager reports
  // (_NET_FRAME_EXTENTS), else the frame window it put the client area in, border included.
  OuterGeometry Outer() { return OuterOf(static_cast<xcb_window_t>(std::stoul(window_))); }

  // The same of another program's window, titled Name, once the screen can show it; an empty
  // geometry if it cannot within WaitSeconds.
  OuterGeometry OuterOfWindowNamed(const std::string& Name) {
    std::string const window = AwaitViewableWindow(Name);
    EXPECT_FALSE(window.empty()) << "no viewable window named " << Name;
    return window.empty() ? OuterGeometry{}
                          : OuterOf(static_cast<xcb_window_t>(std::stoul(window)));
  }

  OuterGeometry OuterOf(xcb_window_t Window) {
    std::optional<Rectangle> const client = OnScreen(Window);
    if (!client) return {};  // the window is gone: no geometry matches
    OuterGeometry outer{client->x, client->y, client->height, client->width};
    std::vector<std::uint32_t> const frame =
        PropertyValues(Window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (frame.size() == 4) {  // left, right, top, bottom
      outer.x -= static_cast<int>(frame[0]);
      outer.y -= static_cast<int>(frame[2]);
      outer.height += static_cast<int>(frame[2] + frame[3]);
    } else if (std::optional<Rectangle> const around = OnScreen(FrameWindow(Window))) {
      outer.x = around->x;
      outer.y = around->y;
      outer.height = around->height;
    }
    return outer;
  }

  // Starts the program with the given arguments, through Launcher if one is given, and waits
  // for its window; returns the window's X id.
  std::string Start(InstalledProgram& Installed, const std::vector<std::string>& Arguments = {},
                    std::vector<std::string> Launcher = {}) {
    std::vector<std::string> command = std::move(Launcher);
    command.push_back(Installed.ExecutablePath());
    command.insert(command.end(), Arguments.begin(), Arguments.end());
    // The test's own variables come last: its LC_ALL, if it sets one, wins.
    std::vector<std::pair<std::string, std::string>> variables = {{"LC_ALL", "C.UTF-8"}};
    variables.insert(variables.end(), programVariables_.begin(), programVariables_.end());
    program_ = std::make_unique<ChildProcess>(command, variables, Installed.ErrorsPath());
    window_ = AwaitViewableWindow();
    if (window_.empty()) {
      std::string unmapped;
      for (xcb_window_t const window : WindowsNamed(ProgramWindowName, false))
        unmapped += " " + Described(window);
      ADD_FAILURE() << "no viewable window named " << ProgramWindowName << " within " << WaitSeconds
                    << " s; the program: " << program_->KernelView()
                    << "; windows of that name, viewable or not: [" << unmapped
                    << " ]; it said: " << ReadFile(Installed.ErrorsPath());
    } else {
      Output("xdotool windowfocus --sync " + window_);
      EXPECT_TRUE(NamedActiveByTheWindowManager());
    }
    return window_;
  }

  ChildProcess& Program() { return *program_; }

  // Whether the program ended by itself with exit code 0; says how it ended otherwise.
  ::testing::AssertionResult EndedWithCodeZero(const InstalledProgram& Installed) {
    std::optional<int> const status = program_->Wait();
    std::string const errors = ReadFile(Installed.ErrorsPath());
    if (!status) return ::testing::AssertionFailure() << "still running; it said: " << errors;
    if (WIFSIGNALED(*status)) {
      return ::testing::AssertionFailure()
             << "killed by " << strsignal(WTERMSIG(*status)) << "; it said: " << errors;
    }
    if (WEXITSTATUS(*status) != 0) {
      return ::testing::AssertionFailure()
             << "exit code " << WEXITSTATUS(*status) << "; it said: " << errors;
    }
    return ::testing::AssertionSuccess();
  }

 public:
  // What a person does in the window, for helpers of the tests too. The X server hands the
  // program its input in the order it took it, so each step reaches the program after the one
  // before. But the server sends a click to the window under the pointer when it takes it: a
  // click on a control that an earlier click brings into view, below the window's edge until the
  // program has handled that click, waits until the window reaches it.
  void Click(Point At, int Button = 1) {
    long const x = std::lround(At.x * scale_);
    long const y = std::lround(At.y * scale_);
    EXPECT_TRUE(WindowReaches(x, y));
    RunCommand("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
               std::to_string(y) + " click " + std::to_string(Button));
  }
  void Type(const std::string& Text) { RunCommand("xdotool type --delay 20 '" + Text + "'"); }
  void Key(const std::string& Keys) { RunCommand("xdotool key --delay 20 " + Keys); }

  // The text of a field, copied through the clipboard: the test holds the clipboard until the
  // program's copy takes it, which it does once it has handled every input before.
  std::string FieldText(Point Field) {
    Click(Field);
    HoldClipboard();
    Key("ctrl+a ctrl+c");
    AwaitState(
        "the program's copy of the field to take the clipboard from the test's window " +
            std::to_string(holder_),
        [this] { return ClipboardOwner(); },
        [this](xcb_window_t Owner) { return Owner != holder_; });
    return Output("timeout " + std::to_string(WaitSeconds) + " xclip -o -selection clipboard");
  }

  // What the screen shows of a control of the window, as a screenshot of it holds it: its
  // pixels, row by row, as the X server keeps them.
  std::vector<std::uint8_t> Pixels(const char* Control) {
    QRect const area = TheDesignedForm().Control(QString::fromUtf8(Control)).geometry;
    auto const scaled = [this](int Length) {
      return static_cast<std::uint16_t>(std::lround(Length * scale_));
    };
    auto const window = static_cast<xcb_window_t>(std::stoul(window_));
    constexpr std::uint32_t AllPlanes = ~0U;
    xcb_get_image_reply_t* const image =
        xcb_get_image_reply(Connection(),
                            xcb_get_image(Connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                          static_cast<std::int16_t>(scaled(area.x())),
                                          static_cast<std::int16_t>(scaled(area.y())),
                                          scaled(area.width()), scaled(area.height()), AllPlanes),
                            nullptr);
    std::vector<std::uint8_t> pixels;
    if (image != nullptr) {
      std::uint8_t const* const first = xcb_get_image_data(image);
      pixels.assign(first, first + xcb_get_image_data_length(image));
    }
    free(image);
    return pixels;
  }

 protected:
  // Whether the window manager has handled every request sent to it before: it answers a
  // _NET_REQUEST_FRAME_EXTENTS for a window of the test's own, in its turn, by setting
  // _NET_FRAME_EXTENTS there.
  ::testing::AssertionResult WindowManagerCaughtUp() {
    xcb_connection_t* const connection = Connection();
    xcb_window_t const probe = xcb_generate_id(connection);
    std::uint32_t const events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_atom_t const extents = Atom("_NET_FRAME_EXTENTS");
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(WaitSeconds);
    auto askAgain = std::chrono::steady_clock::now();
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
      // Asked again while unanswered: a window manager that took the request into a queue of
      // its own as it ended its start sleeps until another event arrives (openbox does).
      if (std::chrono::steady_clock::now() >= askAgain) {
        xcb_send_event(connection, 0, Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(connection);
        askAgain = std::chrono::steady_clock::now() + 1s;
      }
      xcb_generic_event_t* const event = xcb_poll_for_event(connection);
      if (event == nullptr) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        auto const* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        answered = change->window == probe && change->atom == extents;
      }
      free(event);
    }
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    if (answered) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the window manager answered no frame extents request within " << WaitSeconds << " s";
  }

  // Whether a window manager that names the active window (_NET_ACTIVE_WINDOW, EWMH) names the
  // program's. One that activates a window when it maps it gives it the keyboard only then, and
  // may hand the keyboard back to where it was until then: keys typed before could be lost.
  ::testing::AssertionResult NamedActiveByTheWindowManager() {
    xcb_atom_t const active = Atom("_NET_ACTIVE_WINDOW");
    std::vector<std::uint32_t> const supported =
        PropertyValues(Root(), "_NET_SUPPORTED", XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), active) == supported.end())
      return ::testing::AssertionSuccess();
    std::vector<std::uint32_t> const window = {static_cast<std::uint32_t>(std::stoul(window_))};
    AwaitState(
        "the window manager to name the window " + window_ + " active (_NET_ACTIVE_WINDOW)",
        [&] { return PropertyValues(Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW); },
        [&](const std::vector<std::uint32_t>& Active) { return Active == window; });
    return ::testing::AssertionSuccess();
  }

  // A count a window manager of the test's own keeps on the root window; 0 until it is set.
  std::uint32_t RootCount(const char* Name) {
    std::vector<std::uint32_t> const values = PropertyValues(Root(), Name, XCB_ATOM_CARDINAL);
    return values.empty() ? 0 : values.front();
  }

  // The icon the program gave its window for the window manager to show (_NET_WM_ICON): for
  // each size, the width, the height, then each pixel as ARGB.
  std::vector<std::uint32_t> WindowIcon() {
    return PropertyValues(static_cast<xcb_window_t>(std::stoul(window_)), "_NET_WM_ICON",
                          XCB_ATOM_CARDINAL);
  }

  // The window's WM_CLASS: its instance name and its class name, by which a dock or a task bar
  // finds the desktop entry that started it.
  std::pair<std::string, std::string> WindowClass() {
    std::string const names = TextProperty(static_cast<xcb_window_t>(std::stoul(window_)),
                                           XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    std::size_t const end = names.find('\0');
    if (end == std::string::npos) return {names, ""};
    std::string const second = names.substr(end + 1);
    return {names.substr(0, end), second.substr(0, second.find('\0'))};
  }

  // What the window manager's close box sends: WM_DELETE_WINDOW, which reaches the program
  // after the input before it.
  void RequestClose() {
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    auto atom = [&](const char* Name) { return InternedAtom(connection, Name); };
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
  // A window's area on the screen, border included.
  struct Rectangle {
    int x, y, width, height;
    friend std::ostream& operator<<(std::ostream& Stream, const Rectangle& Area) {
      return Stream << Area.width << "x" << Area.height << " at " << Area.x << "," << Area.y;
    }
  };

  // Whether the window covers the point X,Y of its own, in screen pixels.
  ::testing::AssertionResult WindowReaches(long X, long Y) {
    auto const window = static_cast<xcb_window_t>(std::stoul(window_));
    AwaitState(
        "the window to reach its own point " + std::to_string(X) + "," + std::to_string(Y),
        [&] { return OnScreen(window); },
        [&](const std::optional<Rectangle>& Area) {
          return Area && X < Area->width && Y < Area->height;
        });
    return ::testing::AssertionSuccess();
  }

  std::optional<Rectangle> OnScreen(xcb_window_t Window) {
    xcb_get_geometry_reply_t* size =
        xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), Window), nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        Connection(), xcb_translate_coordinates(Connection(), Window, Root(), 0, 0), nullptr);
    std::optional<Rectangle> area;
    if (size != nullptr && place != nullptr) {
      int const border = size->border_width;
      area = Rectangle{place->dst_x - border, place->dst_y - border, size->width + 2 * border,
                       size->height + 2 * border};
    }
    free(size);
    free(place);
    return area;
  }

  // The program's window, or another titled Name, by its X id, once the screen can show it; empty
  // if it has not within WaitSeconds.
  std::string AwaitViewableWindow(const std::string& Name = ProgramWindowName) {
    std::vector<xcb_window_t> viewable;
    Eventually([&] {
      viewable = WindowsNamed(Name, true);
      return !viewable.empty();
    });
    return viewable.empty() ? std::string{} : std::to_string(viewable.front());
  }

  // The windows titled Name (_NET_WM_NAME) on every screen, all or the viewable ones only, in
  // the order of a walk down the window tree, each window before its children. Windows come and
  // go during the walk (a window manager's frames and probes, the program's own): one gone is
  // passed over, where xdotool's search would end at its X error.
  std::vector<xcb_window_t> WindowsNamed(const std::string& Name, bool ViewableOnly) {
    std::vector<xcb_window_t> named;
    std::function<void(xcb_window_t)> const walk = [&](xcb_window_t Window) {
      if (Title(Window) == Name && (!ViewableOnly || Viewable(Window))) named.push_back(Window);
      for (xcb_window_t const child : Children(Window)) walk(child);
    };
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(Connection())); screens.rem > 0;
         xcb_screen_next(&screens)) {
      walk(screens.data->root);
    }
    return named;
  }

  using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)>;

  // A window's place in the window tree: its root, parent and children; none once it is gone.
  TreeReply Tree(xcb_window_t Window) {
    xcb_generic_error_t* gone = nullptr;
    TreeReply tree(xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), Window), &gone),
                   &free);
    free(gone);
    return tree;
  }

  std::vector<xcb_window_t> Children(xcb_window_t Window) {
    TreeReply const tree = Tree(Window);
    if (!tree) return {};
    xcb_window_t const* const first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
  }

  // A window's parent, unless that is the root.
  xcb_window_t Parent(xcb_window_t Window) {
    TreeReply const tree = Tree(Window);
    return tree && tree->parent != tree->root ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
  }

  // A window's title as UTF-8; empty once it is gone.
  std::string Title(xcb_window_t Window) {
    return TextProperty(Window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"));
  }

  // A property of 8-bit text, up to a kilobyte; empty where the window or the property is none.
  std::string TextProperty(xcb_window_t Window, xcb_atom_t Property, xcb_atom_t Type) {
    constexpr std::uint32_t MaxWords = 256;
    xcb_generic_error_t* gone = nullptr;
    xcb_get_property_reply_t* const reply = xcb_get_property_reply(
        Connection(), xcb_get_property(Connection(), 0, Window, Property, Type, 0, MaxWords),
        &gone);
    free(gone);
    std::string text;
    if (reply != nullptr && reply->format == 8) {
      text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                  static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    free(reply);
    return text;
  }

  // Whether a window is mapped and all its ancestors are: what the screen can show.
  bool Viewable(xcb_window_t Window) { return MapState(Window) == XCB_MAP_STATE_VIEWABLE; }

  // A window's map state (unmapped, unviewable, viewable); none once it is gone.
  std::optional<std::uint8_t> MapState(xcb_window_t Window) {
    xcb_generic_error_t* gone = nullptr;
    xcb_get_window_attributes_reply_t* const attributes = xcb_get_window_attributes_reply(
        Connection(), xcb_get_window_attributes(Connection(), Window), &gone);
    free(gone);
    std::optional<std::uint8_t> state;
    if (attributes != nullptr) state = attributes->map_state;
    free(attributes);
    return state;
  }

  // A window and its ancestors below the root, each with its map state, and the state the
  // window manager gave the window (WM_STATE: 0 withdrawn, 1 normal, 3 iconic): where a window
  // that is not shown got stuck.
  std::string Described(xcb_window_t Window) {
    constexpr const char* MapStates[] = {"unmapped", "unviewable", "viewable"};
    std::vector<std::uint32_t> const managed = PropertyValues(Window, "WM_STATE", Atom("WM_STATE"));
    std::string described = "WM_STATE " + (managed.empty() ? "none" : std::to_string(managed[0]));
    for (xcb_window_t window = Window; window != XCB_WINDOW_NONE; window = Parent(window)) {
      std::optional<std::uint8_t> const state = MapState(window);
      described += ", " + std::to_string(window) + " " +
                   (state && *state < std::size(MapStates) ? MapStates[*state] : "gone");
    }
    return "(" + described + ")";
  }

  // Makes a window of the test's own the clipboard's owner.
  void HoldClipboard() {
    if (holder_ == XCB_WINDOW_NONE) {
      holder_ = xcb_generate_id(Connection());
      xcb_create_window(Connection(), XCB_COPY_FROM_PARENT, holder_, Root(), 0, 0, 1, 1, 0,
                        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    xcb_generic_error_t* error = xcb_request_check(
        Connection(),
        xcb_set_selection_owner_checked(Connection(), holder_, Clipboard(), XCB_CURRENT_TIME));
    EXPECT_EQ(error, nullptr) << "the test could not hold the clipboard";
    free(error);
  }

  xcb_window_t ClipboardOwner() {
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        Connection(), xcb_get_selection_owner(Connection(), Clipboard()), nullptr);
    xcb_window_t const owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    free(reply);
    return owner;
  }

  xcb_atom_t Clipboard() { return Atom("CLIPBOARD"); }

  // The window's ancestor right below the root: the frame a reparenting window manager put it
  // in, or the window itself.
  xcb_window_t FrameWindow(xcb_window_t Window) {
    for (xcb_window_t parent = Parent(Window); parent != XCB_WINDOW_NONE; parent = Parent(Window))
      Window = parent;
    return Window;
  }

  // What the screen shows of a window manager: whether one runs (it alone redirects the root
  // window's children) and whether it has announced itself (_NET_SUPPORTING_WM_CHECK, EWMH).
  struct WindowManagerSeen {
    bool manages, announced;
    friend std::ostream& operator<<(std::ostream& Stream, const WindowManagerSeen& Seen) {
      return Stream << (Seen.manages ? "a" : "no") << " window manager, "
                    << (Seen.announced ? "announced" : "not announced");
    }
  };
  WindowManagerSeen SeenWindowManager() {
    return {WindowManagerRuns(),
            !PropertyValues(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty()};
  }

  // Whether a window manager runs: it alone redirects the root window's children.
  bool WindowManagerRuns() {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        Connection(), xcb_get_window_attributes(Connection(), Root()), nullptr);
    bool const runs = attributes != nullptr &&
                      (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
    free(attributes);
    return runs;
  }

  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root; }

  xcb_connection_t* Connection() {
    if (connection_ == nullptr) connection_ = xcb_connect(display_.c_str(), nullptr);
    return connection_;
  }

  // An atom of the test's X server, asked for once: a walk of the window tree reads a property
  // of every window, and would otherwise ask for its atoms again at each.
  xcb_atom_t Atom(const std::string& Name) {
    auto const [place, added] = atoms_.try_emplace(Name, XCB_ATOM_NONE);
    if (added) place->second = InternedAtom(Connection(), Name);
    return place->second;
  }

  std::vector<std::uint32_t> PropertyValues(xcb_window_t Window, const char* Name,
                                            xcb_atom_t Type) {
    constexpr std::uint32_t MaxValues = 4096;  // room for a long _NET_SUPPORTED, or an icon
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        Connection(), xcb_get_property(Connection(), 0, Window, Atom(Name), Type, 0, MaxValues),
        nullptr);
    std::vector<std::uint32_t> values;
    if (reply != nullptr && reply->format == 32 && reply->type == Type) {
      auto const* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
  }

  std::unique_ptr<VirtualXServer> server_;
  std::unique_ptr<ChildProcess> windowManager_;
  xcb_connection_t* connection_ = nullptr;
  std::map<std::string, xcb_atom_t> atoms_;  // of connection_'s server
  xcb_window_t holder_ = XCB_WINDOW_NONE;    // the test's own clipboard owner
  std::unique_ptr<ChildProcess> program_;
  std::string display_;
  std::string window_;
  std::vector<std::pair<std::string, std::string>> programVariables_;
  double scale_ = 1;
};

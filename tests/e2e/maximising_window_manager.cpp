// A window manager that keeps maximising every window, as some kiosk and phone desktops do:
// - it maps each window maximised (_NET_WM_STATE, EWMH), frames nothing, and gives each window
//   the size it asks for;
// - asked to take the state away, it does, and imposes it again a moment later, once the window
//   has had the time to see it go;
// - it counts on the root window the times it took the state away (_TEST_UNMAXIMISED) and
//   imposed it again (_TEST_REMAXIMISED);
// - it answers a frame request with no frame, so that a test knows it has handled what came
//   before.
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace {

constexpr std::uint8_t EventTypeMask = 0x7f;
// How long a window goes unmaximised before the state is imposed again.
constexpr std::chrono::milliseconds ImposedAgainAfter{100};

using Clock = std::chrono::steady_clock;

template <typename Value>
using Freed = std::unique_ptr<Value, decltype(&std::free)>;

class MaximisingWindowManager {
 public:
  explicit MaximisingWindowManager(xcb_connection_t* Connection) : connection_(Connection) {
    xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr);
    root_ = ewmh_.screens[0]->root;
    maximised_[0] = ewmh_._NET_WM_STATE_MAXIMIZED_VERT;
    maximised_[1] = ewmh_._NET_WM_STATE_MAXIMIZED_HORZ;
    unmaximisedCounter_ = Atom("_TEST_UNMAXIMISED");
    remaximisedCounter_ = Atom("_TEST_REMAXIMISED");
  }
  MaximisingWindowManager(const MaximisingWindowManager&) = delete;
  MaximisingWindowManager& operator=(const MaximisingWindowManager&) = delete;
  ~MaximisingWindowManager() { xcb_ewmh_connection_wipe(&ewmh_); }

  // Takes over the screen and announces itself; false where another window manager has it.
  bool Manage() {
    std::uint32_t const events =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Freed<xcb_generic_error_t> const refused(
        xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                           connection_, root_, XCB_CW_EVENT_MASK, &events)),
        &std::free);
    if (refused) return false;
    Count(unmaximisedCounter_, 0);
    Count(remaximisedCounter_, 0);
    xcb_window_t const check = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, check, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t supported[] = {ewmh_._NET_WM_STATE, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ,
                              ewmh_._NET_WM_STATE_MAXIMIZED_VERT, ewmh_._NET_FRAME_EXTENTS,
                              ewmh_._NET_REQUEST_FRAME_EXTENTS};
    xcb_ewmh_set_supported(&ewmh_, 0, std::size(supported), supported);
    xcb_ewmh_set_supporting_wm_check(&ewmh_, check, check);
    xcb_ewmh_set_supporting_wm_check(&ewmh_, root_, check);
    xcb_flush(connection_);
    return true;
  }

  // Handles events as they come, and imposes the state again on each window when its time has
  // come; ends with the connection.
  void Run() {
    pollfd connection{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (xcb_connection_has_error(connection_) == 0) {
      while (Freed<xcb_generic_event_t> const event{xcb_poll_for_event(connection_), &std::free})
        Handle(*event);
      ImposeAgainWhereDue();
      xcb_flush(connection_);
      poll(&connection, 1, pending_.empty() ? -1 : static_cast<int>(ImposedAgainAfter.count()));
    }
  }

 private:
  void Handle(const xcb_generic_event_t& Event) {
    switch (Event.response_type & EventTypeMask) {
      case XCB_MAP_REQUEST: {
        xcb_window_t const window = reinterpret_cast<const xcb_map_request_event_t&>(Event).window;
        Maximise(window);
        xcb_map_window(connection_, window);
        break;
      }
      case XCB_CONFIGURE_REQUEST:
        PassOn(reinterpret_cast<const xcb_configure_request_event_t&>(Event));
        break;
      case XCB_CLIENT_MESSAGE:
        Answer(reinterpret_cast<const xcb_client_message_event_t&>(Event));
        break;
      default:
        break;
    }
  }

  void Answer(const xcb_client_message_event_t& Message) {
    if (Message.type == ewmh_._NET_REQUEST_FRAME_EXTENTS) {
      xcb_ewmh_set_frame_extents(&ewmh_, Message.window, 0, 0, 0, 0);
    } else if (Message.type == ewmh_._NET_WM_STATE &&
               Message.data.data32[0] != XCB_EWMH_WM_STATE_ADD && NamesMaximised(Message)) {
      // Taken away once however often asked, until imposed again.
      if (pending_.contains(Message.window)) return;
      xcb_ewmh_set_wm_state(&ewmh_, Message.window, 0, nullptr);
      pending_[Message.window] = Clock::now() + ImposedAgainAfter;
      Count(unmaximisedCounter_, ++unmaximised_);
    }
  }

  void ImposeAgainWhereDue() {
    for (auto window = pending_.begin(); window != pending_.end();) {
      if (window->second > Clock::now()) {
        ++window;
        continue;
      }
      Maximise(window->first);
      Count(remaximisedCounter_, ++remaximised_);
      window = pending_.erase(window);
    }
  }

  // Whether a state request names either of the maximised states (the first two properties).
  bool NamesMaximised(const xcb_client_message_event_t& Message) const {
    for (int named = 1; named <= 2; ++named) {
      for (xcb_atom_t const state : maximised_)
        if (Message.data.data32[named] == state) return true;
    }
    return false;
  }

  void Maximise(xcb_window_t Window) { xcb_ewmh_set_wm_state(&ewmh_, Window, 2, maximised_); }

  void PassOn(const xcb_configure_request_event_t& Request) const {
    constexpr std::uint16_t Geometry = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    std::uint32_t values[4];
    int count = 0;
    std::uint16_t const mask = Request.value_mask & Geometry;
    if ((mask & XCB_CONFIG_WINDOW_X) != 0) values[count++] = static_cast<std::uint16_t>(Request.x);
    if ((mask & XCB_CONFIG_WINDOW_Y) != 0) values[count++] = static_cast<std::uint16_t>(Request.y);
    if ((mask & XCB_CONFIG_WINDOW_WIDTH) != 0) values[count++] = Request.width;
    if ((mask & XCB_CONFIG_WINDOW_HEIGHT) != 0) values[count++] = Request.height;
    xcb_configure_window(connection_, Request.window, mask, values);
  }

  void Count(xcb_atom_t Counter, std::uint32_t Value) const {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, Counter, XCB_ATOM_CARDINAL, 32,
                        1, &Value);
  }

  xcb_atom_t Atom(std::string_view Name) const {
    Freed<xcb_intern_atom_reply_t> const reply(
        xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(Name.size()), Name.data()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  xcb_connection_t* connection_;
  xcb_ewmh_connection_t ewmh_{};
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t unmaximisedCounter_ = XCB_ATOM_NONE;
  xcb_atom_t remaximisedCounter_ = XCB_ATOM_NONE;
  xcb_atom_t maximised_[2] = {XCB_ATOM_NONE, XCB_ATOM_NONE};
  std::uint32_t unmaximised_ = 0;
  std::uint32_t remaximised_ = 0;
  std::map<xcb_window_t, Clock::time_point> pending_;  // windows to maximise again, and when
};

}  // namespace

int main() {
  xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) return EXIT_FAILURE;
  MaximisingWindowManager manager(connection);
  if (!manager.Manage()) return EXIT_FAILURE;
  manager.Run();
  xcb_disconnect(connection);
  return EXIT_SUCCESS;
}

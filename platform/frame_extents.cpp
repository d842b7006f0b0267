#include "platform/frame_extents.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// How long a window manager that claims to answer frame requests is given to answer:
// ample for one that does, and short enough not to hold up the start for long.
constexpr auto FrameAnswerTimeout = 500ms;
constexpr auto FrameAnswerPoll = 1ms;

// _NET_FRAME_EXTENTS: four 32-bit values, left, right, top, bottom.
constexpr std::uint32_t ExtentCount = 4;

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> Owned(Reply* Raw) {
  return ReplyPointer<Reply>(Raw, &std::free);
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

xcb_atom_t Atom(xcb_connection_t* Connection, std::string_view Name) {
  auto reply = Owned(xcb_intern_atom_reply(
      Connection,
      xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(Name.size()), Name.data()),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<std::vector<std::uint32_t>> PropertyValues(xcb_connection_t* Connection,
                                                         xcb_window_t Window, xcb_atom_t Property,
                                                         xcb_atom_t Type) {
  constexpr std::uint32_t MaxValues = 1024;
  auto reply = Owned(xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Window, Property, Type, 0, MaxValues), nullptr));
  if (!reply || reply->format != 32 || reply->type != Type) return std::nullopt;
  auto const* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(values,
                                    values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t RootOf(xcb_connection_t* Connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
}

// Whether a window manager that follows the EWMH runs: its check window names itself.
bool EwmhWindowManagerRuns(xcb_connection_t* Connection) {
  xcb_atom_t const check = Atom(Connection, "_NET_SUPPORTING_WM_CHECK");
  auto const fromRoot = PropertyValues(Connection, RootOf(Connection), check, XCB_ATOM_WINDOW);
  if (!fromRoot || fromRoot->empty()) return false;
  auto const fromChild = PropertyValues(Connection, fromRoot->front(), check, XCB_ATOM_WINDOW);
  return fromChild && !fromChild->empty() && fromChild->front() == fromRoot->front();
}

bool WindowManagerSupports(xcb_connection_t* Connection, xcb_atom_t Feature) {
  auto const supported = PropertyValues(Connection, RootOf(Connection),
                                        Atom(Connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  return supported && std::find(supported->begin(), supported->end(), Feature) != supported->end();
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* Connection, xcb_window_t Window,
                                         xcb_atom_t Extents) {
  auto const values = PropertyValues(Connection, Window, Extents, XCB_ATOM_CARDINAL);
  if (!values || values->size() != ExtentCount) return std::nullopt;
  auto const& v = *values;
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                  static_cast<int>(v[3]));
}

void SendFrameRequest(xcb_connection_t* Connection, xcb_window_t Window) {
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = Window;
  request.type = Atom(Connection, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(Connection, 0, RootOf(Connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(Connection);
}

// Hands the window manager's first frame report for one window to a callback, then goes.
class FirstFrameReport : public QObject, public QAbstractNativeEventFilter {
 public:
  FirstFrameReport(xcb_connection_t* Connection, xcb_window_t Window, QObject* Owner,
                   std::function<void(QMargins)> Reported)
      : QObject(Owner),
        connection_(Connection),
        window_(Window),
        extents_(Atom(Connection, "_NET_FRAME_EXTENTS")),
        reported_(std::move(Reported)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~FirstFrameReport() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override {
    if (EventType != "xcb_generic_event_t") return false;
    auto* const event = static_cast<xcb_generic_event_t*>(Message);
    constexpr std::uint8_t SentEventBit = 0x80;
    if ((event->response_type & ~SentEventBit) != XCB_PROPERTY_NOTIFY) return false;
    auto* const property = reinterpret_cast<xcb_property_notify_event_t*>(event);
    if (done_ || property->window != window_ || property->atom != extents_) return false;
    if (auto const frame = ReadFrameExtents(connection_, window_, extents_)) {
      done_ = true;
      reported_(*frame);
      deleteLater();
    }
    return false;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_atom_t extents_;
  std::function<void(QMargins)> reported_;
  bool done_ = false;  // later events may come before the filter goes
};

}  // namespace

std::optional<QMargins> RequestFrameExtents(QWindow& Window) {
  xcb_connection_t* const connection = X11Connection();
  if (connection == nullptr) return QMargins();
  if (!EwmhWindowManagerRuns(connection)) return QMargins();
  auto const window = static_cast<xcb_window_t>(Window.winId());
  xcb_atom_t const extents = Atom(connection, "_NET_FRAME_EXTENTS");
  if (auto const known = ReadFrameExtents(connection, window, extents)) return known;
  if (!WindowManagerSupports(connection, Atom(connection, "_NET_REQUEST_FRAME_EXTENTS")))
    return std::nullopt;
  SendFrameRequest(connection, window);
  auto const deadline = std::chrono::steady_clock::now() + FrameAnswerTimeout;
  do {
    if (auto const answer = ReadFrameExtents(connection, window, extents)) return answer;
    std::this_thread::sleep_for(FrameAnswerPoll);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

void AwaitFrameExtents(QWindow& Window, QObject* Owner, std::function<void(QMargins)> Reported) {
  xcb_connection_t* const connection = X11Connection();
  if (connection == nullptr) return;
  new FirstFrameReport(connection, static_cast<xcb_window_t>(Window.winId()), Owner,
                       std::move(Reported));
}

}  // namespace platform

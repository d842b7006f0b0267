// The beep reaches the desktop: after an "Error", the X server rings its bell, as its keyboard
// extension (XKB) tells every client that asks.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
// xcb's XKB header names a member "explicit", a word of C++, as Qt's own X plugin finds.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "desktop.h"

namespace {

// A client of the test's own that hears the X server's bell (XKB's bell notifications).
class BellListener {
 public:
  BellListener() : connection_(xcb_connect(std::getenv("DISPLAY"), nullptr)) {
    xcb_xkb_use_extension_reply_t* const uses = xcb_xkb_use_extension_reply(
        connection_,
        xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    extension_ = xcb_get_extension_data(connection_, &xcb_xkb_id);
    hears_ = uses != nullptr && uses->supported != 0 && extension_ != nullptr &&
             extension_->present != 0;
    free(uses);
    if (!hears_) return;
    auto const bell = static_cast<std::uint16_t>(XCB_XKB_EVENT_TYPE_BELL_NOTIFY);
    xcb_generic_error_t* const refused = xcb_request_check(
        connection_, xcb_xkb_select_events_checked(connection_, XCB_XKB_ID_USE_CORE_KBD, bell, 0,
                                                   bell, 0, 0, nullptr));
    hears_ = refused == nullptr;
    free(refused);
  }
  ~BellListener() { xcb_disconnect(connection_); }
  BellListener(const BellListener&) = delete;
  BellListener& operator=(const BellListener&) = delete;

  bool Hears() const { return hears_; }

  // The bells rung since the last call.
  int Rings() {
    int rings = 0;
    while (xcb_generic_event_t* const event = xcb_poll_for_event(connection_)) {
      auto const* const any = reinterpret_cast<const xcb_xkb_bell_notify_event_t*>(event);
      if ((event->response_type & ~0x80) == extension_->first_event &&
          any->xkbType == XCB_XKB_BELL_NOTIFY) {
        ++rings;
      }
      free(event);
    }
    return rings;
  }

 private:
  xcb_connection_t* connection_;
  const xcb_query_extension_reply_t* extension_ = nullptr;
  bool hears_ = false;
};

class DesktopBell : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (HasFatalFailure()) return;
    StartWindowManager({"openbox", "--sm-disable"}, true);
  }
};

TEST_F(DesktopBell, AnErrorRingsTheXServersBellOnce) {
  BellListener bell;
  ASSERT_TRUE(bell.Hears()) << "the X server offers no XKB bell notifications";
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  Click(Plus);  // 0 + 0: no failure, no bell
  EXPECT_EQ(FieldText(Edit3), "0");
  EXPECT_EQ(bell.Rings(), 0);
  Click(Edit1);
  Key("BackSpace");  // the left operand empty: "+" fails
  Click(Plus);
  EXPECT_EQ(FieldText(Edit3), "Error");
  int rings = 0;
  EXPECT_TRUE(Eventually([&] {
    rings += bell.Rings();
    return rings > 0;
  })) << "no bell within "
      << WaitSeconds << " s";
  EXPECT_EQ(rings, 1);
}

}  // namespace

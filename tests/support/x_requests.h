#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <xcb/xcb.h>

// The atom the X server holds for Name, made if it has none yet; XCB_ATOM_NONE if the server
// did not answer.
inline xcb_atom_t InternedAtom(xcb_connection_t* Connection, std::string_view Name) {
  xcb_intern_atom_reply_t* const reply = xcb_intern_atom_reply(
      Connection,
      xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(Name.size()), Name.data()),
      nullptr);
  xcb_atom_t const atom = reply == nullptr ? xcb_atom_t{XCB_ATOM_NONE} : reply->atom;
  std::free(reply);
  return atom;
}

// Returns once the X server has handled every request sent before on Connection: a request
// with a reply, which the server answers in its turn.
inline void RoundTrip(xcb_connection_t* Connection) {
  std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
}

// The screen a display name picks (":1.1" the second, ":1" the first), of those Connection's
// server has.
inline const xcb_screen_t& ScreenOfDisplay(xcb_connection_t* Connection, const char* DisplayName) {
  char* host = nullptr;
  int display = 0;
  int number = 0;
  if (xcb_parse_display(DisplayName, &host, &display, &number) != 0) std::free(host);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
  for (; number > 0 && screens.rem > 1; --number) xcb_screen_next(&screens);
  return *screens.data;
}

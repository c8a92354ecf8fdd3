/*
 * Looks for a window by its class over a private xcb connection. For each screen it gathers
 * candidate windows from the window tree and from the window manager's list, then reads WM_CLASS
 * of each until one matches. Each query waits for its reply, and a failed one counts as nothing
 * found, so a window that closes midway is merely skipped.
 */
#include "gui/WindowProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace gui {
namespace {

struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

Connection connectTo(const char* display) {
  if (!display) display = std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  // xcb_connect returns an object even when it fails, and that object must be disconnected too, so
  // it gets its owner before the error check.
  Connection c(xcb_connect(display, nullptr));
  if (!c || xcb_connection_has_error(c.get())) return nullptr;
  return c;
}

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter. A
// null reply stays null.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
  return {reply, &std::free};
}

std::vector<xcb_window_t> childrenOf(xcb_connection_t* c, xcb_window_t window) {
  auto reply = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  // The array lies inside the reply, so it is copied out before the reply is freed.
  return {children, children + xcb_query_tree_children_length(reply.get())};
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  auto reply = owned(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<xcb_window_t> clientList(xcb_connection_t* c, xcb_window_t root) {
  const xcb_atom_t list = atomNamed(c, "_NET_CLIENT_LIST");
  if (list == XCB_ATOM_NONE) return {};
  auto reply = owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 65536), nullptr));
  // A root without the property answers with format 0 and ends here too.
  if (!reply || reply->format != 32) return {};
  const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes and each window id takes four: 12 bytes are 3 windows.
  return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
}

bool sameAsciiNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Independent of the locale; bytes outside A to Z must match exactly.
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// WM_CLASS holds "instance\0class\0"; the class is the second string.
bool hasClass(xcb_connection_t* c, xcb_window_t window, const std::string& className) {
  auto reply = owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 512), nullptr));
  if (!reply || reply->format != 8) return false;
  const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const std::string text(value, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
  const size_t end = text.find('\0');
  if (end == std::string::npos) return false;
  // With "term\0Term\0" the first null is at 4, the rest is "Term\0", and the cut below leaves
  // "Term". A missing final null is accepted.
  std::string cls = text.substr(end + 1);
  if (const size_t nul = cls.find('\0'); nul != std::string::npos) cls.resize(nul);
  return sameAsciiNoCase(cls, className);
}

}  // namespace

bool x11DisplayReachable(const char* display) { return connectTo(display) != nullptr; }

bool x11WindowOfClassExists(const std::string& className, const char* display) {
  Connection c = connectTo(display);
  if (!c) return false;
  // A set, because a client often turns up both inside a frame and in the manager's list, and is
  // then checked once.
  std::set<xcb_window_t> candidates;
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.get())); it.rem;
       xcb_screen_next(&it)) {
    const xcb_window_t root = it.data->root;
    // Two levels are searched, the root's children and their children; anything deeper is found
    // only through the client list.
    for (xcb_window_t top : childrenOf(c.get(), root)) {
      candidates.insert(top);
      // A reparenting window manager puts each client inside a frame.
      for (xcb_window_t inner : childrenOf(c.get(), top)) candidates.insert(inner);
    }
    for (xcb_window_t client : clientList(c.get(), root)) candidates.insert(client);
  }
  for (xcb_window_t window : candidates)
    if (hasClass(c.get(), window, className)) return true;
  return false;
}

}  // namespace gui

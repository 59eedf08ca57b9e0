// Reading the tray's colours and the window manager's name, and setting window states, with
// xcb on the application's own X connection.
#include "app/shell/x11_desktop.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QWindow>

namespace brimwell {
namespace {

// Frees what xcb allocated for a reply.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
// A failed request yields a null reply, so callers test the pointer before reading from it.
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The connection belongs to Qt and must not be closed here. Null on other platforms such as
// Wayland, which is how the functions below come to do nothing there.
xcb_connection_t* connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The first screen in the setup data, which the connection owns: the result is not to be freed.
xcb_screen_t* defaultScreen(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  return setup != nullptr ? xcb_setup_roots_iterator(setup).data : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name) {
  // The 0 means the atom is created if it does not exist yet, so XCB_ATOM_NONE comes back only
  // when the request fails. Each call waits for the server's answer.
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The property's 32-bit values; empty when it is missing or of another format.
QList<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type) {
  // The length is counted in 32-bit units: at most 1024 values are read, and a longer property is
  // cut there.
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, so 12 bytes make three values. They are copied, because the reply is
  // freed on return.
  return QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace

std::optional<QColor> x11TrayForeground() {
  xcb_connection_t* c = connection();
  if (c == nullptr) return std::nullopt;
  // The tray of screen 0: X screens beyond the first are all but gone from desktops.
  const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      c, xcb_get_selection_owner(c, atom(c, "_NET_SYSTEM_TRAY_S0")), nullptr));
  if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
  // Four colours of three 16-bit channels: foreground, error, warning, success.
  const QList<uint32_t> colors =
      cardinals(c, owner->owner, atom(c, "_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL);
  // Only the foreground is used, so a tray that sets just its three channels is enough.
  if (colors.size() < 3) return std::nullopt;
  return QColor::fromRgba64(quint16(colors[0]), quint16(colors[1]), quint16(colors[2]));
}

QString x11WindowManagerName() {
  xcb_connection_t* c = connection();
  xcb_screen_t* screen = c != nullptr ? defaultScreen(c) : nullptr;
  if (screen == nullptr) return {};
  // The root window's property names a window of the window manager's, and that window carries the
  // name.
  const QList<uint32_t> check =
      cardinals(c, screen->root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  if (check.isEmpty()) return {};
  const Reply<xcb_get_property_reply_t> name(
      xcb_get_property_reply(c,
                             xcb_get_property(c, 0, check.first(), atom(c, "_NET_WM_NAME"),
                                              atom(c, "UTF8_STRING"), 0, 256),
                             nullptr));
  if (!name || name->format != 8) return {};
  // The value has no terminating zero, so its length has to be passed along.
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                           xcb_get_property_value_length(name.get()));
}

void x11SkipTaskbarAndPager(QWindow& window) {
  xcb_connection_t* c = connection();
  if (c == nullptr) return;
  const auto id = xcb_window_t(window.winId());  // creates the native window when needed
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  // The property is replaced as a whole below, so the states already there are read first and
  // kept. A window with one other state ends up with three; calling this again adds nothing.
  QList<uint32_t> atoms = cardinals(c, id, state, XCB_ATOM_ATOM);
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t skip = atom(c, name);
    if (!atoms.contains(skip)) atoms << skip;
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      uint32_t(atoms.size()), atoms.constData());
  // xcb only queues the request, and nothing here waits for a reply that would push it out.
  xcb_flush(c);
}

void x11SetStartupId(QWindow& window, const QByteArray& id) {
  xcb_connection_t* c = connection();
  if (c == nullptr || id.isEmpty()) return;
  // Format 8 means the length is in bytes; the terminating zero is not stored. winId() creates the
  // native window if there is none yet, so the property is in place before mapping.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
                      atom(c, "_NET_STARTUP_ID"), atom(c, "UTF8_STRING"), 8, uint32_t(id.size()),
                      id.constData());
  xcb_flush(c);
}

void x11TakeInputFocus(QWindow& window) {
  xcb_connection_t* c = connection();
  // The server refuses the focus to a window that is not viewable. Testing this first also keeps
  // winId() from creating a native window for nothing.
  if (c == nullptr || !window.isExposed()) return;
  // XCB_INPUT_FOCUS_PARENT makes the focus fall back to the window's parent once it is no longer
  // viewable, as when the popover closes.
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window.winId()), XCB_CURRENT_TIME);
  xcb_flush(c);
}

}  // namespace brimwell

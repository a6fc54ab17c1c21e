// global_hot_key.cc
//
// The X11 key grab behind GlobalHotKey.

#include "ui/shell/global_hot_key.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace ui {

namespace {

// Alt, alone and with the lock keys the user may have on (Caps Lock, Num
// Lock as Mod2), which X reports as part of the key's state.
constexpr uint16_t kAlt = XCB_MOD_MASK_1;
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers that make another combination (Alt+Shift+W is not Alt+W).
constexpr uint16_t kSignificant =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

QNativeInterface::QX11Application* X11() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

}  // namespace

GlobalHotKey::GlobalHotKey(unsigned long keysym, QObject* parent) : QObject(parent) {
  QNativeInterface::QX11Application* x11 = X11();
  if (!x11 || !x11->connection() || !x11->display()) return;
  xcb_connection_t* connection = x11->connection();
  const unsigned char keycode = XKeysymToKeycode(x11->display(), keysym);
  if (keycode == 0) return;
  const xcb_window_t root = RootOf(connection);
  // A combination another program holds fails with an access error: the
  // grabs made so far are let go and nothing is registered.
  for (uint16_t locks : kLockVariants) {
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_grab_key_checked(connection, 1, root, kAlt | locks, keycode,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
      free(error);
      xcb_ungrab_key(connection, keycode, root, XCB_MOD_MASK_ANY);
      xcb_flush(connection);
      return;
    }
  }
  m_keycode = keycode;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKey::~GlobalHotKey() {
  if (!registered()) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  if (QNativeInterface::QX11Application* x11 = X11(); x11 && x11->connection()) {
    for (uint16_t locks : kLockVariants) {
      xcb_ungrab_key(x11->connection(), m_keycode, RootOf(x11->connection()), kAlt | locks);
    }
    xcb_flush(x11->connection());
  }
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
  if (key->detail != m_keycode || (key->state & kSignificant) != kAlt) return false;
  emit activated();
  return true;
}

}  // namespace ui

// global_hot_key.h
//
// A key combination that reaches the program wherever the keyboard is: on
// X11 the program grabs it on the root window, with and without Caps Lock
// and Num Lock, so "Save Current Page" (Alt+W) runs while the user reads a
// page in the browser. Elsewhere (Wayland, offscreen) nothing is grabbed
// and the command keeps its key inside the program only.

#ifndef QV_UI_SHELL_GLOBAL_HOT_KEY_H_
#define QV_UI_SHELL_GLOBAL_HOT_KEY_H_

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace ui {

class GlobalHotKey final : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(GlobalHotKey)

 public:
  // Grabs Alt with the key of the given X key symbol (e.g. XK_w); another
  // program holding the same combination leaves it ungrabbed.
  explicit GlobalHotKey(unsigned long keysym, QObject* parent = nullptr);
  // Lets the combination go.
  ~GlobalHotKey() override;

  // True when the combination is grabbed.
  bool registered() const { return m_keycode != 0; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  void activated();

 private:
  unsigned char m_keycode = 0;
};

}  // namespace ui

#endif  // QV_UI_SHELL_GLOBAL_HOT_KEY_H_

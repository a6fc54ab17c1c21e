// single_instance.h
//
// One running desktop program per user: the first start listens on a
// local socket; a later start connects, hands over the files it was given
// (the first opens each, as opening a ".qvnb" from the file manager while
// the program runs expects), asks the first to come to the front and ends.
// Tests run
// several instances side by side by giving each its own name
// ("--instance NAME" or $QV_INSTANCE_NAME).
//
// The socket lives in this user's private runtime folder
// ($XDG_RUNTIME_DIR/quillvane, else a 0700 folder of ours checked before
// use), never loose in the shared /tmp where another user could take its
// name first. A start claims it under an exclusive lock on NAME.lock beside
// it, so of two starts at the same moment only one becomes the first, and
// a socket left behind by a program that ended is removed only while that
// lock is held. When the guard cannot be set up the program runs without
// it, and error() (also written as a warning) names the path and the cause.

#ifndef QV_UI_SHELL_SINGLE_INSTANCE_H_
#define QV_UI_SHELL_SINGLE_INSTANCE_H_

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace ui {

class SingleInstance final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SingleInstance)

 public:
  explicit SingleInstance(const QString& name, QObject* parent = nullptr);
  ~SingleInstance() override;

  // "--instance NAME" from the arguments, else $QV_INSTANCE_NAME, else
  // "quillvane-" + the user ID.
  static QString nameFor(const QStringList& arguments);
  // Where the socket of an instance name lives ("/" in the name becomes
  // "_"); the folder is not created here.
  static QString socketPathFor(const QString& name);

  // True when this is the first instance (it now listens), or when the
  // guard could not be set up (error() says why); false when another
  // instance answered: it was handed files (absolute paths) and the
  // address of a page to capture (when not empty), and asked to come to
  // the front.
  bool claim(const QStringList& files = {}, const QString& captureAddress = QString());

  const QString& name() const { return m_name; }
  // Why the last claim ran without the guard; empty when it did not.
  const QString& error() const { return m_error; }

 signals:
  // A later start asked this instance to come to the front.
  void activationRequested();
  // A later start asked this instance to show a file (an absolute path);
  // sent before activationRequested.
  void openRequested(const QString& path);
  // A later start asked this instance to capture the page at address (an
  // http or https address); sent before activationRequested.
  void captureRequested(const QString& address);

 private:
  bool askRunningInstance(const QString& path);
  // Records why the guard is missing and lets the program run.
  bool runUnguarded(const QString& why);
  void listenTo(QLocalServer* server);

  QString m_name;
  QString m_error;
  QStringList m_files;
  QString m_captureAddress;
  QLocalServer* m_server = nullptr;
};

}  // namespace ui

#endif  // QV_UI_SHELL_SINGLE_INSTANCE_H_

// single_instance.h
//
// One running desktop program per user: the first start listens on a
// local socket named per user; a later start connects, asks the first to
// come to the front and ends. The later start does not hand over its
// command line. Tests run several instances side by side by giving each
// its own name ("--instance NAME" or $QV_INSTANCE_NAME).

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

  // True when this is the first instance (it now listens); false when
  // another instance answered and was asked to come to the front.
  bool claim();

  const QString& name() const { return m_name; }

 signals:
  // A later start asked this instance to come to the front.
  void activationRequested();

 private:
  bool askRunningInstance();

  QString m_name;
  QLocalServer* m_server = nullptr;
};

}  // namespace ui

#endif  // QV_UI_SHELL_SINGLE_INSTANCE_H_

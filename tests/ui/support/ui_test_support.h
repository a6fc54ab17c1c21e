// ui_test_support.h
//
// What the desktop program's Qt tests share: a private home folder with
// its own settings, data folders and temporary folder (private_home.h); a
// driver that answers the modal dialogs and message boxes a flow opens
// (recording what the user would have read, and any dialog that opens
// while the item tree is being changed); the sounds the program would have
// played; and the integrity check of a database file.

#ifndef QV_TESTS_UI_SUPPORT_UI_TEST_SUPPORT_H_
#define QV_TESTS_UI_SUPPORT_UI_TEST_SUPPORT_H_

#include <deque>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "core/database/database_check.h"
#include "core/database/database_session.h"
#include "core/util/data_folders.h"
#include "core/util/settings.h"
#include "ui/support/private_home.h"
#include "ui/window/common_dialogs.h"

namespace testing_ui {

// Answers modal dialogs in the order they open. Each handler gets the
// dialog and must close it. A dialog without a handler is recorded as
// unexpected and cancelled, so a wrong flow fails instead of hanging. A
// dialog that opens while the item tree is being changed (between the
// model's begin and end of a change) is recorded as unexpected too.
class ModalDriver : public QObject {
 public:
  using Handler = std::function<void(QWidget*)>;

  ModalDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
  }

  void expect(Handler handler) { handlers_.push_back(std::move(handler)); }
  // A message box answered with button; its text is recorded.
  void expectMessage(QMessageBox::StandardButton button = QMessageBox::Ok) {
    expect([this, button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) {
        unexpected << QStringLiteral("not a message box: ") + w->objectName();
        static_cast<QDialog*>(w)->reject();
        return;
      }
      messages << box->text();
      if (QAbstractButton* b = box->button(button)) {
        b->click();
      } else {
        box->done(button);
      }
    });
  }
  // A dialog of the given object name: fill runs first, then it is
  // accepted (or left to fill to close).
  void expectDialog(const QString& objectName, std::function<void(QDialog*)> fill,
                    bool accept = true) {
    expect([this, objectName, fill, accept](QWidget* w) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || w->objectName() != objectName) {
        unexpected << QStringLiteral("expected %1, got %2").arg(objectName, w->objectName());
        if (dialog) dialog->reject();
        return;
      }
      if (fill) fill(dialog);
      if (accept && dialog->isVisible()) dialog->accept();
    });
  }
  // The "Enter Password" prompt answered with text (nullopt: Cancel).
  void expectPassword(const QString& text) {
    expectDialog(QStringLiteral("PasswordDialog"), [text](QDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->setText(text);
    });
  }

  bool idle() const { return handlers_.empty(); }

  QStringList messages;
  QStringList unexpected;

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // A dialog already answered is active again when a message it opened
    // has closed: it is not a new one.
    seen_.removeAll(nullptr);
    if (seen_.contains(modal)) return;
    seen_ << modal;
    if (ui::MessageHold::active()) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      unexpected << QStringLiteral("opened while the item tree was changing: ") +
                        (box ? box->text() : modal->objectName());
    }
    if (handlers_.empty()) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        unexpected << QStringLiteral("message: ") + box->text();
      } else {
        unexpected << QStringLiteral("dialog: ") + modal->objectName();
      }
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    // Run outside the polling timer, so a dialog a handler opens in turn
    // is seen by the next poll.
    auto handler = std::make_shared<Handler>(std::move(handlers_.front()));
    handlers_.pop_front();
    QPointer<QWidget> target = modal;
    QTimer::singleShot(0, this, [handler, target] {
      if (target) (*handler)(target);
    });
  }

  QTimer timer_;
  std::deque<Handler> handlers_;
  QList<QPointer<QWidget>> seen_;
};

// The sounds and beeps the program would have made, in order.
class Feedback {
 public:
  Feedback() {
    ui::setFeedbackObserver([this](const QString& what) { heard << what; });
  }
  ~Feedback() { ui::setFeedbackObserver({}); }
  int count(const QString& what) const { return heard.count(what); }
  QStringList heard;
};

// The integrity walk "qvnb check" runs, on a closed database: empty when
// the file is clean, else the faults found (or why it did not open).
inline QString qvnbCheck(const QString& path, const QString& password = QString()) {
  class Answers : public core::platform::Prompter {
   public:
    explicit Answers(QString password) : password_(std::move(password)) {}
    void Inform(std::string_view m) override { said << QString::fromUtf8(m.data(), int(m.size())); }
    void Error(std::string_view m) override { said << QString::fromUtf8(m.data(), int(m.size())); }
    core::platform::Answer Ask(std::string_view, bool) override {
      return core::platform::Answer::kNo;
    }
    std::optional<std::string> AskPassword(std::string_view) override {
      if (password_.isEmpty()) return std::nullopt;
      return password_.toStdString();
    }
    QStringList said;

   private:
    QString password_;
  } answers(password);
  core::database::SessionOptions options;
  options.index_dir = core::util::IndexFolder();
  options.password_key = core::util::PasswordKey();
  options.read_only = true;
  core::database::DatabaseSession session;
  if (session.Open(path.toStdString(), options, answers) != core::database::OpenStatus::kOpened) {
    return QStringLiteral("not opened: ") + answers.said.join(QLatin1Char(' '));
  }
  QStringList faults;
  for (const auto& fault : core::database::CheckDatabase(session.store(), session.tree())) {
    faults << QString::fromStdString(core::database::FormatFault(fault));
  }
  session.Close();
  return faults.join(QLatin1Char('\n'));
}

}  // namespace testing_ui

#endif  // QV_TESTS_UI_SUPPORT_UI_TEST_SUPPORT_H_

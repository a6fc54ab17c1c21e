// common_dialogs.h
//
// The small dialog and feedback routines every window of the desktop program
// uses: message boxes whose caption is the application title, the error beep
// and the completion sounds, and file and folder dialogs that start in the
// remembered folder ("InitialPath") and remember the chosen file's folder.
//
// Tests replace the sound output with an observer that records what would
// have been heard ("beep", "done.wav", "error.wav").

#ifndef QV_UI_WINDOW_COMMON_DIALOGS_H_
#define QV_UI_WINDOW_COMMON_DIALOGS_H_

#include <functional>

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "core/base/status.h"
#include "core/util/colors.h"

class QWidget;

namespace ui {

// "Quillvane".
QString applicationTitle();

// Holds message boxes while the item tree is being changed. A modal dialog
// opened in the middle of a change would let the tree view paint a tree
// that is half changed, so showInfo and showError called while a hold is
// active open once the outermost hold ends, in order. A question cannot
// wait for an answer that decides the change: the caller asks before the
// change starts. A question asked during a hold is such a caller's fault;
// it is logged as a warning ("quillvane.window") and still asked.
class MessageHold {
 public:
  MessageHold();
  ~MessageHold();
  MessageHold(const MessageHold&) = delete;
  MessageHold& operator=(const MessageHold&) = delete;

  static bool active();
  // Called before a question opens: logs it when a hold is active.
  static void checkQuestion(const QString& text);
};

// An information box.
void showInfo(const QString& text);
// An error box.
void showError(const QString& text);
// "Operation failure" with the cause a user can act on (an import or
// export that stopped).
void showOperationFailure(const core::Status& cause);
// A Yes/No question that stays on top; true for Yes.
bool askYesNo(const QString& text);
// A Yes/No/Cancel question that stays on top.
QMessageBox::StandardButton askYesNoCancel(const QString& text);
// A question with a check box under it (optOut is its caption, e.g. "Don't
// ask again"); *ticked receives its state when the box closes.
QMessageBox::StandardButton askWithCheckBox(const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            const QString& optOut, bool* ticked);

// The system's error beep.
void beep();
// Plays a sound file from the shared data folder ("done.wav" when empty)
// through the desktop's sound player (paplay, else aplay), falling back to
// the beep when there is none or the file is missing. Does not wait.
void playSound(const QString& fileName = QString());

// Receives "beep" and the names of sounds played; while one is installed
// nothing is heard. Pass an empty function to remove it.
void setFeedbackObserver(std::function<void(const QString&)> observer);

// The open dialog: starts in the remembered folder; empty when cancelled.
// With multiple, every chosen file.
QStringList openFileDialog(QWidget* parent, const QString& title, const QString& filter,
                           bool multiple = false);
// The save dialog: starts in the remembered folder (or at proposedPath);
// adds defaultExtension (".qvnb") to a name without one. When the file
// exists, asks "File already exists. Do you want to overwrite it?" and
// returns empty on No.
QString saveFileDialog(QWidget* parent, const QString& title, const QString& filter,
                       const QString& defaultExtension, const QString& proposedPath = QString());
// The folder browser; empty when cancelled. The result ends with "/".
QString browseForFolder(QWidget* parent, const QString& title, const QString& initial = QString());

// Converts a filter in the "Description|*.a;*.b;" form to Qt's
// "Description (*.a *.b)".
QString qtFilter(const QString& filter);

// Stored colours (0x00BBGGRR, or a system colour) as Qt colours and back.
QColor toQColor(core::util::Color color);
core::util::Color fromQColor(const QColor& color);

}  // namespace ui

#endif  // QV_UI_WINDOW_COMMON_DIALOGS_H_

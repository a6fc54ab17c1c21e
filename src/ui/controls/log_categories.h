// log_categories.h
//
// The logging categories of the desktop programs, one per area:
//
//   quillvane.window   the database window, its lists and dialogs
//   quillvane.shell    the main window, start-up, deferred commands
//   quillvane.editor   the rich text editor and the outside-program panel
//   quillvane.reader   the reader's window
//
// Each shows warnings and worse and is silent below that by default. The
// windows show the user the fixed message of a failure ("Operation
// failure") and log its cause (the core's Status text) at info level, so
//
//   QT_LOGGING_RULES="quillvane.*.info=true" quillvane
//
// prints why an operation failed. Header only, so every UI library can use
// it without linking another.

#ifndef QV_UI_CONTROLS_LOG_CATEGORIES_H_
#define QV_UI_CONTROLS_LOG_CATEGORIES_H_

#include <QLoggingCategory>

// Defines function() returning the category name, as Q_LOGGING_CATEGORY
// does, but inline: one category object for the whole program.
#define QV_LOGGING_CATEGORY(function, name)                        \
  inline const QLoggingCategory& function() {                     \
    static const QLoggingCategory category(name, QtWarningMsg);  \
    return category;                                              \
  }

namespace ui {

QV_LOGGING_CATEGORY(lcWindow, "quillvane.window")
QV_LOGGING_CATEGORY(lcShell, "quillvane.shell")
QV_LOGGING_CATEGORY(lcEditor, "quillvane.editor")
QV_LOGGING_CATEGORY(lcReader, "quillvane.reader")

}  // namespace ui

#undef QV_LOGGING_CATEGORY

#endif  // QV_UI_CONTROLS_LOG_CATEGORIES_H_

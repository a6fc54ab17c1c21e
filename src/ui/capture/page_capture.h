// page_capture.h
//
// Starting a page capture into a database window. One capture window is
// open at a time; while it is, another start beeps. A read-only database
// takes no capture. The address comes from the caller (the command line),
// else from the clipboard, else from the X11 primary selection, when one
// of them holds a web address; otherwise the window opens with an empty
// address box for the user to fill.

#ifndef QV_UI_CAPTURE_PAGE_CAPTURE_H_
#define QV_UI_CAPTURE_PAGE_CAPTURE_H_

#include <QString>

namespace ui {

class DatabaseWindow;
class PageCaptureWindow;

// Opens the capture window for form; null (after a beep where the user
// expects one) when form is null or read-only or a capture is open.
PageCaptureWindow* StartPageCapture(DatabaseWindow* form, const QString& given = QString());

// The capture window now open; null when none.
PageCaptureWindow* OpenPageCapture();

}  // namespace ui

#endif  // QV_UI_CAPTURE_PAGE_CAPTURE_H_

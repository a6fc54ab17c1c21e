// icon_dialog.h
//
// The "Customize Icon" dialog: every picture of the icon library's item
// icons with its number and name; "Add" and "Replace" take pictures from
// PNG, BMP, ICO (its 16 x 16 picture) or, where the SVG image plugin is
// installed, SVG files; "Save" writes the library and the names file
// "imgs.txt"; the "Apply" menu gives the chosen picture to the selected
// item, its sibling branches or leaves, or its children, or puts the
// item's default picture back. Which items a choice reaches and the
// records written are the core's (core/window/custom_icons.h).

#ifndef QV_UI_WINDOW_ICON_DIALOG_H_
#define QV_UI_WINDOW_ICON_DIALOG_H_

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>

#include "core/window/custom_icons.h"

class QListWidget;
class QMenu;
class QPushButton;

namespace ui {

class DatabaseWindow;
class IconLibrary;

class IconDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(IconDialog)

 public:
  IconDialog(DatabaseWindow* window, IconLibrary& library, QWidget* parent = nullptr);
  ~IconDialog() override;

  // "Customize Icon" for window's selected item: beeps without an open,
  // writable database in a window with a host; else shows the dialog and
  // repaints the window's tree after it.
  static void run(DatabaseWindow* window);

  // Reads a picture file as a 16 x 16 item picture; a null image when it
  // cannot be read or is not 16 x 16 (SVG pictures are drawn at 16 x 16).
  static QImage readIconPicture(const QString& path);

  // Appends the pictures of files; returns how many were added. A file
  // that is not a 16 x 16 picture gives "Invalid 16X16 bitmap".
  int addPictures(const QStringList& files);
  // Replaces the selected picture by the file's.
  bool replaceSelected(const QString& file);
  // Writes the library (when changed) and the names file.
  bool save();
  // Gives the selected picture to the items target reaches.
  void applyIcon(core::window::IconTarget target);
  // The selected item gets its default picture back.
  void revertIcon();

  QListWidget* list() const { return m_list; }
  bool changed() const { return m_changed; }
  QString namesPath() const { return m_namesPath; }

 protected:
  void done(int result) override;

 private:
  void fill();
  void markChanged();
  void updateApplyMenu();
  std::vector<std::string> names() const;

  QPointer<DatabaseWindow> m_window;
  IconLibrary& m_library;
  QString m_namesPath;
  bool m_changed = false;
  QListWidget* m_list;
  QPushButton* m_btSave;
  QMenu* m_applyMenu;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ICON_DIALOG_H_

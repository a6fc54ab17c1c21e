// icon_library.h
//
// The icon library: the main window's two image lists of 16 x 16 pictures,
// the item icons ("ImageList", shared by every database tree; an item record
// stores only the number of its icon) and the command icons ("icon16", the
// toolbar and menus).
//
// "imgs.lst" holds the lists one after another. Layout (QDataStream, big
// endian, Qt 6.0 stream version):
//
//   quint32  magic 0x51564C49 ("QVLI")
//   quint16  format version, 1
//   quint32  number of lists
//   per list:
//     QString   list name ("ImageList", "icon16", or any other)
//     qint32    picture width, qint32 picture height
//     quint32   number of pictures
//     per picture: QByteArray, the picture as PNG
//
// A list whose name is one of ours replaces that list; other lists are kept
// and written back in their order. A file that cannot be read completely
// changes nothing.
//
// The built-in lists (compiled in from data/icons) are used when neither
// data folder holds "imgs.lst", and are what a first start writes into the
// shared data folder together with their names file "imgs.txt".

#ifndef QV_UI_WINDOW_ICON_LIBRARY_H_
#define QV_UI_WINDOW_ICON_LIBRARY_H_

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace ui {

class IconLibrary final {
 public:
  struct ImageList {
    QString name;
    QSize size{16, 16};
    QList<QImage> images;
  };

  static inline const QString kItemListName = QStringLiteral("ImageList");
  static inline const QString kCommandListName = QStringLiteral("icon16");

  IconLibrary();

  // Replaces both lists with the built-in ones.
  void loadBuiltIn();
  // Reads "imgs.lst"; false (nothing changed) when it cannot be read.
  bool loadFile(const QString& path);
  // Writes a new file and renames it over path; path is untouched when
  // the write fails.
  bool saveFile(const QString& path) const;

  // Start-up: "imgs.lst" from the user data folder, else from the shared
  // data folder, else the built-in lists.
  void load();
  // Only when changed: replaces "imgs.lst" in the shared data folder (a
  // new file renamed over the old one), then removes the user data
  // folder's copy and clears the changed flag. On failure both old files
  // and the flag stay.
  bool save();

  // The names of the built-in item icons in order ("folder", ...).
  static QStringList builtInItemNames();
  // The names file text for names: each name followed by ",".
  static QString namesText(const QStringList& names);

  int itemCount() const { return itemList().images.size(); }
  QImage itemImage(int index) const;
  // Appends a picture to the item icons; returns its number.
  int addItemImage(const QImage& image);
  bool replaceItemImage(int index, const QImage& image);

  // The icon a tree node shows: image normally, selectedImage while
  // selected. An index outside the list gives an empty icon.
  QIcon nodeIcon(int image, int selectedImage) const;
  QIcon itemIcon(int index) const { return nodeIcon(index, index); }
  // A command icon by its name in data/icons/commands.txt.
  QIcon commandIcon(const QString& name) const;

  bool changed() const { return m_changed; }
  void setChanged(bool changed) { m_changed = changed; }

  const QList<ImageList>& lists() const { return m_lists; }

 private:
  ImageList& list(const QString& name);
  const ImageList& itemList() const;
  const ImageList* findList(const QString& name) const;

  QList<ImageList> m_lists;
  QHash<QString, int> m_commandIndex;
  mutable QHash<quint64, QIcon> m_iconCache;
  bool m_changed = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ICON_LIBRARY_H_

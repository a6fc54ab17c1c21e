// icon_library.cc

#include "ui/window/icon_library.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QPixmap>

#include "core/platform/atomic_file.h"
#include "core/util/data_folders.h"

// The compiled-in pictures of data/icons; a static library's resources
// must be registered by hand.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace ui {
namespace {

constexpr quint32 kMagic = 0x51564C49;  // "QVLI"
constexpr quint16 kFormatVersion = 1;
// Bounds for reading: more than this is a damaged file, not a library.
constexpr quint32 kMaxLists = 64;
constexpr quint32 kMaxImages = 65535;
constexpr qint32 kMaxSide = 256;

// One manifest line: the icon's name, its PNG file under ":/icons/png/", and an optional emblem
// file.
struct ManifestLine {
  QString name;
  QString file;
  QString overlay;
};

QList<ManifestLine> readManifest(const QString& resource) {
  // The resources are registered before the first open, whichever caller comes first.
  initIconResources();
  QList<ManifestLine> lines;
  QFile file(resource);
  // A missing resource gives an empty list.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
  while (!file.atEnd()) {
    const QStringList parts =
        QString::fromUtf8(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) continue;
    ManifestLine line{parts[0].trimmed(), parts[1].trimmed(), QString()};
    if (parts.size() > 2) line.overlay = parts[2].trimmed();
    lines << line;
  }
  return lines;
}

QImage manifestImage(const ManifestLine& line) {
  QImage image(QStringLiteral(":/icons/png/") + line.file);
  // A missing picture becomes a transparent 16 x 16 one, so each manifest line still yields one
  // image and the numbers match the manifest order.
  if (image.isNull()) {
    image = QImage(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  }
  image = image.convertToFormat(QImage::Format_ARGB32).scaled(16, 16);
  if (!line.overlay.isEmpty()) {
    // A small emblem in the lower right corner (the locked folder).
    QImage emblem(QStringLiteral(":/icons/png/") + line.overlay);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The emblem is drawn into the 10 x 10 square from (6, 6) to (15, 15), the picture's lower
    // right corner.
    painter.drawImage(QRect(6, 6, 10, 10), emblem);
  }
  return image;
}

QString userLibraryPath() {
  return QString::fromStdString(core::util::MyDataPath()) + QStringLiteral("imgs.lst");
}

QString sharedLibraryPath() {
  return QString::fromStdString(core::util::AppDataPath()) + QStringLiteral("imgs.lst");
}

}  // namespace

// Both lists exist from here on, which itemList relies on. m_commandIndex maps each command name
// to its manifest line number, which is its position in the command list once loadBuiltIn has run.
IconLibrary::IconLibrary() {
  m_lists << ImageList{kItemListName, QSize(16, 16), {}}
          << ImageList{kCommandListName, QSize(16, 16), {}};
  const auto commands = readManifest(QStringLiteral(":/icons/commands.txt"));
  for (int i = 0; i < commands.size(); ++i) m_commandIndex.insert(commands[i].name, i);
}

QStringList IconLibrary::builtInItemNames() {
  QStringList names;
  for (const auto& line : readManifest(QStringLiteral(":/icons/items.txt"))) names << line.name;
  return names;
}

QString IconLibrary::namesText(const QStringList& names) {
  QString text;
  for (const QString& name : names) text += name + QLatin1Char(',');
  return text;
}

void IconLibrary::loadBuiltIn() {
  ImageList& items = list(kItemListName);
  items.images.clear();
  for (const auto& line : readManifest(QStringLiteral(":/icons/items.txt"))) {
    items.images << manifestImage(line);
  }
  ImageList& commands = list(kCommandListName);
  commands.images.clear();
  for (const auto& line : readManifest(QStringLiteral(":/icons/commands.txt"))) {
    commands.images << manifestImage(line);
  }
  // Cached icons hold the old pictures, so every change to the lists empties the cache.
  m_iconCache.clear();
}

bool IconLibrary::loadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  quint16 version = 0;
  quint32 listCount = 0;
  in >> magic >> version >> listCount;
  if (in.status() != QDataStream::Ok || magic != kMagic || version != kFormatVersion ||
      listCount > kMaxLists) {
    return false;
  }
  // All lists are parsed into read first; any failure returns before m_lists is touched.
  QList<ImageList> read;
  for (quint32 l = 0; l < listCount; ++l) {
    ImageList list;
    qint32 width = 0;
    qint32 height = 0;
    quint32 count = 0;
    in >> list.name >> width >> height >> count;
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide || count > kMaxImages) {
      return false;
    }
    list.size = QSize(width, height);
    for (quint32 i = 0; i < count; ++i) {
      QByteArray png;
      in >> png;
      if (in.status() != QDataStream::Ok) return false;
      QImage image;
      // Each picture must decode as PNG; one bad picture rejects the whole file.
      if (!image.loadFromData(png, "PNG")) return false;
      list.images << image.convertToFormat(QImage::Format_ARGB32);
    }
    read << list;
  }
  // list() appends a list whose name is not yet present, so foreign lists are kept and saveFile
  // writes them back.
  for (const ImageList& loaded : read) list(loaded.name) = loaded;
  m_iconCache.clear();
  return true;
}

bool IconLibrary::saveFile(const QString& path) const {
  // The whole file is built in memory, and nothing reaches disk unless the stream reports Ok.
  QByteArray bytes;
  QBuffer file(&bytes);
  file.open(QIODevice::WriteOnly);
  QDataStream out(&file);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kFormatVersion << static_cast<quint32>(m_lists.size());
  // The lists are written in m_lists order, including lists read from a file that are neither of
  // ours.
  for (const ImageList& list : m_lists) {
    out << list.name << static_cast<qint32>(list.size.width())
        << static_cast<qint32>(list.size.height()) << static_cast<quint32>(list.images.size());
    for (const QImage& image : list.images) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      out << png;
    }
  }
  if (out.status() != QDataStream::Ok) return false;
  // Through a temporary file, fsync and rename: a failed write leaves the
  // file that was there.
  return core::platform::ReplaceFileAtomically(path.toStdString(),
                                               std::string_view(bytes.constData(), bytes.size()))
      .ok();
}

void IconLibrary::load() {
  loadBuiltIn();
  // Only the first file that exists is tried; when loadFile cannot read it, the built-in lists
  // stay.
  for (const QString& path : {userLibraryPath(), sharedLibraryPath()}) {
    if (QFile::exists(path)) {
      loadFile(path);
      return;
    }
  }
}

bool IconLibrary::save() {
  if (!m_changed) return true;
  // The new library replaces the shared copy first; only then does the
  // user folder's copy, which would shadow it at the next start, go. A
  // failed write keeps both old copies and the changed flag.
  if (!saveFile(sharedLibraryPath())) return false;
  if (QFile::exists(userLibraryPath()) && !QFile::remove(userLibraryPath())) return false;
  m_changed = false;
  return true;
}

QImage IconLibrary::itemImage(int index) const {
  const ImageList& items = itemList();
  // An index outside the list gives a null image, which nodeIcon turns into an empty icon.
  if (index < 0 || index >= items.images.size()) return {};
  return items.images[index];
}

int IconLibrary::addItemImage(const QImage& image) {
  ImageList& items = list(kItemListName);
  // The picture is converted and scaled to the list's size before it is stored, whatever size it
  // came in.
  items.images << image.convertToFormat(QImage::Format_ARGB32).scaled(items.size);
  m_changed = true;
  m_iconCache.clear();
  return items.images.size() - 1;
}

bool IconLibrary::replaceItemImage(int index, const QImage& image) {
  ImageList& items = list(kItemListName);
  if (index < 0 || index >= items.images.size()) return false;
  items.images[index] = image.convertToFormat(QImage::Format_ARGB32).scaled(items.size);
  m_changed = true;
  m_iconCache.clear();
  return true;
}

QIcon IconLibrary::nodeIcon(int image, int selectedImage) const {
  // image goes into the high 32 bits and selectedImage into the low 32 bits: image 3 with
  // selectedImage 5 gives the key 0x0000000300000005. A negative index becomes its 32-bit pattern,
  // so -1 fills its half with 0xFFFFFFFF.
  const quint64 key = (static_cast<quint64>(static_cast<quint32>(image)) << 32) |
                      static_cast<quint32>(selectedImage);
  auto it = m_iconCache.constFind(key);
  if (it != m_iconCache.constEnd()) return *it;
  QIcon icon;
  const QImage normal = itemImage(image);
  if (!normal.isNull()) {
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    const QImage selected = itemImage(selectedImage);
    // When selectedImage is out of range, the selected state shows the normal picture.
    icon.addPixmap(QPixmap::fromImage(selected.isNull() ? normal : selected), QIcon::Selected);
  }
  // Empty icons are cached as well, so an unknown index is looked up only once until the next
  // change.
  m_iconCache.insert(key, icon);
  return icon;
}

QIcon IconLibrary::commandIcon(const QString& name) const {
  const ImageList* commands = findList(kCommandListName);
  const int index = m_commandIndex.value(name, -1);
  if (!commands || index < 0 || index >= commands->images.size()) return {};
  // Command icons are built anew on each call and are not cached.
  return QIcon(QPixmap::fromImage(commands->images[index]));
}

IconLibrary::ImageList& IconLibrary::list(const QString& name) {
  for (ImageList& list : m_lists) {
    if (list.name == name) return list;
  }
  // A missing list is created at 16 x 16. The returned reference is only good until m_lists is
  // changed again, since appending can move the lists.
  m_lists << ImageList{name, QSize(16, 16), {}};
  return m_lists.last();
}

const IconLibrary::ImageList* IconLibrary::findList(const QString& name) const {
  for (const ImageList& list : m_lists) {
    if (list.name == name) return &list;
  }
  return nullptr;
}

const IconLibrary::ImageList& IconLibrary::itemList() const {
  return *findList(kItemListName);  // present from construction on
}

}  // namespace ui

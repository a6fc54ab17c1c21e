// icon_names.h
//
// Which picture of the icon library an item shows. The pictures themselves
// belong to the desktop program; the core knows them by number and by name.
// The names file "imgs.txt" (in the user data folder, else the shared data
// folder) lists one lower-case name per picture, separated by commas or
// line breaks: the n-th name (from 0) names the n-th picture. Names are
// extensions without their dot ("txt", "doc") and the keywords below.
//
// A tree node's picture is worked out from its item record every time it is
// needed (GetNodeImage); the number a node carries is only provisional.
//
// Thread safety: an IconNames belongs to one thread; the free functions are
// stateless.

#ifndef QV_CORE_DATABASE_ICON_NAMES_H_
#define QV_CORE_DATABASE_ICON_NAMES_H_

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::database {

// Picture numbers the database window uses directly; the icon library
// shipped with the program has these pictures at these places.
inline constexpr int kImageClosedFolder = 0;
inline constexpr int kImageOpenFolder = 1;
inline constexpr int kImageCategoriesRoot = 2;
inline constexpr int kImageDocument = 3;
inline constexpr int kImageOpenText = 4;
inline constexpr int kImageListEntry = 5;
inline constexpr int kImageEmptyBin = 8;
inline constexpr int kImageFullBin = 9;
inline constexpr int kImageCategory = 10;
inline constexpr int kImageBookmark = 24;
inline constexpr int kImageCategoryInDialog = 120;

inline constexpr char kIconNamesFile[] = "imgs.txt";
// Shown with the shared data folder's names file when neither exists.
inline constexpr char kFileDoesNotExist[] = "File '%s' does not exist.";

// Keywords looked up by the tree.
inline constexpr char kIconLockFolder[] = "lockfolder";
inline constexpr char kIconLock[] = "lock";
inline constexpr char kIconShortcut[] = "shortcut";
inline constexpr char kIconLabelFolder[] = "labelfolder";
inline constexpr char kIconLabel[] = "label";
inline constexpr char kIconEmptyBin[] = "recycle1";
inline constexpr char kIconFullBin[] = "recycle2";

// The names of the pictures at the fixed numbers 0 to 10.
inline constexpr char kFixedIconNames[] =
    "folder,folderopen,labelfolder,document,textopen,listentry,dir1,dir2,recycle1,recycle2,label,";

// The picture side of the icon library, supplied by the desktop program.
class IconPictures {
 public:
  virtual ~IconPictures() = default;
  // How many item pictures the library holds.
  virtual int Count() const = 0;
  // Appends the small icon the system shows for a file named "a" followed
  // by extension; returns its picture number, or -1 when there is none.
  virtual int AppendSystemIcon(std::string_view extension) = 0;
};

// The names file and the lookups over it.
class IconNames {
 public:
  // user_folder and shared_folder are the two data folders (a trailing '/'
  // is added when missing). pictures may be null: then the names alone
  // decide how many pictures there are, and an extension that would get
  // the system's icon gets the generic document picture. prompter (may be
  // null) is shown the missing-file message.
  IconNames(std::string user_folder, std::string shared_folder,
            IconPictures* pictures = nullptr, platform::Prompter* prompter = nullptr);

  // The picture number for an extension with its dot (".pdf") or a keyword;
  // -1 when name is empty, the library has no pictures or there is no
  // names file.
  int GetIconIndex(std::string_view name);

  // Names used, silently, when neither names file exists: for programs
  // that run without the desktop program's data (qvnb), so that folders,
  // documents and the special nodes still get their usual numbers.
  void set_fallback_names(std::string names) { fallback_names_ = std::move(names); }

  // Set when a lookup added a picture to the library (the desktop program
  // stores its icon library at exit when this is set).
  bool pictures_changed() const { return pictures_changed_; }
  void clear_pictures_changed() { pictures_changed_ = false; }

 private:
  // Reads the names file when it changed on disk since the last read;
  // false (message shown) when neither file exists.
  bool LoadNames();

  std::string user_file_;
  std::string shared_file_;
  IconPictures* pictures_;
  platform::Prompter* prompter_;
  std::string file_in_use_;
  std::timespec file_time_{};
  long long file_size_ = -1;
  std::vector<std::string> names_;  // as read, before fitting to the pictures
  std::string fallback_names_;
  bool pictures_changed_ = false;
};

// The icon number to store in a record for one of the keywords: the
// library's number, or the fixed picture the window uses for it when the
// library cannot say (no names file, no pictures): "labelfolder" 2,
// "recycle1" 8, "recycle2" 9, "label" 10, anything else 0 (the default).
int StoredIconIndex(IconNames* icons, std::string_view keyword);

// The picture a node shows, from its item record (icons may be null: named
// pictures are then -1).
int GetNodeImage(storage::Store& store, const TreeNode& node, IconNames* icons);
// The picture a node shows while it is selected.
int GetNodeSelectedImage(storage::Store& store, const TreeNode& node, IconNames* icons);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_ICON_NAMES_H_

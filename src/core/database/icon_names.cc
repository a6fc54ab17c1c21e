// icon_names.cc
//
// Icon lookups by name and the picture of a tree node.

#include "core/database/icon_names.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/platform/atomic_file.h"
#include "core/util/text_utils.h"
#include "core/util/paths.h"

namespace core::database {

using storage::ItemRecord;

namespace {

// True when needle occurs anywhere in haystack, so an extension with its dot such as ".mp3" is
// found inside a list like "...;*.mp3;...".
bool Within(std::string_view needle, std::string_view haystack) {
  return haystack.find(needle) != std::string_view::npos;
}

// Commas and line breaks both separate names; the text is lower-cased.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::string current;
  // Each separator ends one name, even an empty one: "a,,b" gives "a", "", "b", so every later
  // name keeps the position of its picture.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == '\n') {
      names.push_back(util::ToLowerAscii(current));
      current.clear();
    } else if (c == '\r') {
      // A carriage return directly before a line feed is skipped, so "\r\n" separates once; a lone
      // "\r" separates on its own.
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      names.push_back(util::ToLowerAscii(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // "a,b," names two pictures: the text after the last separator counts
  // only when it is not empty.
  if (!current.empty()) names.push_back(util::ToLowerAscii(current));
  return names;
}

// The index of the first name equal to key, or -1; with a duplicate name the earlier picture wins.
int Position(const std::vector<std::string>& names, std::string_view key) {
  auto it = std::find(names.begin(), names.end(), key);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

constexpr char kImageTypes[] = "image files|*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf;.png.gif";
constexpr char kMusicTypes[] = "music file|*.mpga;*.mp3;*.mp2;*.wma;*.wav;*.midi;*.mid;";
constexpr char kMovieTypes[] = "media file|*.dat;*.mpg;*.avi;*.wmv;*.rm;*.ra;*.rmvb;*.mov;";
// Extensions that get the icon the system shows for such a file.
constexpr char kSystemIconTypes[] =
    ".avi.zip.exe.rar.cdr.chm.dat.lnk.url.mht.pdf.reg.pas.bas.frm.rm.ram.rmvb.wav.doc.wps.jpg."
    "jpeg.bmp.gif.tiff.xml.xls.ppt.js.jsp.cad.fon.xxx";

}  // namespace

IconNames::IconNames(std::string user_folder, std::string shared_folder, IconPictures* pictures,
                     platform::Prompter* prompter)
    : user_file_(util::IncludeBackslash(std::move(user_folder)) + kIconNamesFile),
      shared_file_(util::IncludeBackslash(std::move(shared_folder)) + kIconNamesFile),
      pictures_(pictures),
      prompter_(prompter) {}

bool IconNames::LoadNames() {
  struct stat st {};
  std::string path = user_file_;
  if (::stat(path.c_str(), &st) != 0) {
    path = shared_file_;
    if (::stat(path.c_str(), &st) != 0) {
      // The fallback text is split again on every call and file_in_use_ stays empty, so a names
      // file that appears later is read at the next lookup.
      if (!fallback_names_.empty()) {
        names_ = SplitNames(fallback_names_);
        file_in_use_.clear();
        return true;
      }
      if (prompter_) {
        std::string message = kFileDoesNotExist;
        message.replace(message.find("%s"), 2, shared_file_);
        prompter_->Error(message);
      }
      file_in_use_.clear();
      names_.clear();
      return false;
    }
  }
  // The file is read again only when it changed since the last lookup.
  if (path == file_in_use_ && st.st_mtim.tv_sec == file_time_.tv_sec &&
      st.st_mtim.tv_nsec == file_time_.tv_nsec && st.st_size == file_size_) {
    return true;
  }
  std::string text;
  // A file that exists but cannot be read leaves no names, and the cache is cleared so the next
  // lookup tries again.
  if (!platform::ReadWholeFile(path, &text)) {
    file_in_use_.clear();
    names_.clear();
    return false;
  }
  names_ = SplitNames(text);
  file_in_use_ = path;
  file_time_ = st.st_mtim;
  file_size_ = st.st_size;
  return true;
}

int IconNames::GetIconIndex(std::string_view name) {
  // A library with no pictures can show none, so nothing is looked up.
  if (name.empty() || (pictures_ && pictures_->Count() <= 0)) return -1;
  std::string lower = util::ToLowerAscii(name);
  if (lower == ".docx") lower = ".doc";
  if (!LoadNames()) return -1;

  // The names fitted to the pictures: padded with empty names or cut.
  std::vector<std::string> names = names_;
  // Names beyond Count() are cut, so no number past the last picture is returned; missing names
  // become "".
  if (pictures_) names.resize(static_cast<size_t>(pictures_->Count()));

  const std::string key = lower[0] == '.' ? lower.substr(1) : lower;
  // An empty key (the name ".") would match an empty padding name, so the direct lookup is skipped
  // for it.
  if (!key.empty()) {
    if (int at = Position(names, key); at >= 0) return at;
  }
  if (Within(lower, ".txt.rtf")) return kImageDocument;
  // A group answers with the position of its group name, and Position gives -1 when the names file
  // has no "image", "music" or "movie".
  if (Within(lower, kImageTypes)) return Position(names, "image");
  if (Within(lower, kMusicTypes)) return Position(names, "music");
  if (Within(lower, kMovieTypes)) return Position(names, "movie");
  if (Within(lower, kSystemIconTypes) && pictures_) {
    // Example: ".pdf" with no "pdf" name and 40 pictures. The library appends the system icon as
    // picture 40, the names are fitted to 40 entries, "pdf" goes at position 40, and 40 is
    // returned.
    const int added = pictures_->AppendSystemIcon(lower);
    if (added < 0) return kImageDocument;
    pictures_changed_ = true;
    names.resize(static_cast<size_t>(added));
    names.push_back(key);
    std::string text;
    for (const std::string& n : names) text += n + ",";
    // The names file follows the pictures; the next lookup reads it back.
    // Without it the new picture is found again by the next lookup.
    if (!file_in_use_.empty()) platform::ReplaceFileAtomically(file_in_use_, text).IgnoreError();
    names_ = std::move(names);
    // Clearing file_in_use_ defeats the time-and-size check, so the next lookup reads the file
    // again even when its time and size look unchanged.
    file_in_use_.clear();
    return added;
  }
  return kImageDocument;
}

int StoredIconIndex(IconNames* icons, std::string_view keyword) {
  // The names file decides first. The fixed numbers are used only when the lookup gives -1, and 0
  // is kImageClosedFolder.
  const int found = icons ? icons->GetIconIndex(keyword) : -1;
  if (found >= 0) return found;
  if (keyword == kIconLabelFolder) return kImageCategoriesRoot;
  if (keyword == kIconEmptyBin) return kImageEmptyBin;
  if (keyword == kIconFullBin) return kImageFullBin;
  if (keyword == kIconLabel) return kImageCategory;
  return 0;
}

namespace {

ItemRecord ReadRecord(storage::Store& store, const TreeNode& node) {
  // A record that cannot be read shows as an empty one.
  return store.ReadItemRecord(node.offset).value_or(ItemRecord());
}

int Named(IconNames* icons, std::string_view name) {
  return icons ? icons->GetIconIndex(name) : -1;
}

}  // namespace

int GetNodeImage(storage::Store& store, const TreeNode& node, IconNames* icons) {
  // A node with item ID 0 and children is the categories root; without children it goes through
  // its record like any other node.
  if (node.item_id == 0 && node.HasChildren()) return kImageCategoriesRoot;
  const ItemRecord r = ReadRecord(store, node);
  // For a node with children the order is: category, recycle bin by content size, locked, then the
  // stored icon, where 0 is kImageClosedFolder.
  if (node.HasChildren()) {
    if (r.is_category()) return kImageCategory;
    if (r.is_recycle_bin()) return r.content_size() <= 0 ? kImageEmptyBin : kImageFullBin;
    if (r.password_offset() > 0) return Named(icons, kIconLockFolder);
    return r.icon_index();
  }
  // For a leaf: lock first, then a stored icon, a shortcut, then the extension. An unreadable
  // record reads as empty, so its extension "" makes GetIconIndex return -1.
  if (r.password_offset() > 0) return Named(icons, kIconLock);
  if (r.icon_index() != 0) return r.icon_index();
  if (r.is_link()) return Named(icons, kIconShortcut);
  return Named(icons, util::ToLowerAscii(r.extension()));
}

int GetNodeSelectedImage(storage::Store& store, const TreeNode& node, IconNames* icons) {
  // Unlike GetNodeImage, item ID 0 alone is enough here, whether or not the node has children.
  if (node.item_id == 0) return kImageCategoriesRoot;
  const ItemRecord r = ReadRecord(store, node);
  if (node.HasChildren()) {
    if (r.password_offset() > 0) return Named(icons, kIconLockFolder);
    // A stored icon of 0 shows the open folder while selected.
    return r.icon_index() != 0 ? r.icon_index() : kImageOpenFolder;
  }
  if (r.icon_index() != 0) return r.icon_index();
  const std::string ext = util::ToLowerAscii(r.extension());
  // Without a stored icon, text documents switch to the open-text picture; every other leaf looks
  // as it does when not selected.
  if (ext == ".txt" || ext == ".rtf") return kImageOpenText;
  return GetNodeImage(store, node, icons);
}

}  // namespace core::database

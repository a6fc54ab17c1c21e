// working_folder.cc

#include "core/web/working_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/platform/contained_path.h"
#include "core/util/files.h"
#include "core/util/paths.h"
#include "core/util/safe_file_title.h"
#include "core/window/attachments.h"

namespace core::web {

namespace fs = std::filesystem;

namespace {

std::string SafeName(std::string_view tab_caption, std::string_view title, std::string_view tail) {
  // The title passes SafeFileTitle on its own, and then the joined caption, title and tail pass it
  // once more.
  std::string name = util::SafeFileTitle(std::string(tab_caption) + "_" + util::SafeFileTitle(title) +
                                         std::string(tail));
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

}  // namespace

std::string MakeWorkingFolder(std::string_view tab_caption, std::string_view title,
                              int32_t item_id) {
  const std::string temp = util::TempFolder();
  if (temp.empty()) return {};
  const std::string folder = temp + SafeName(tab_caption, title, "_" + std::to_string(item_id));
  // An existing entry is accepted here and checked below; any other mkdir error gives an empty
  // result.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // Something other than our own folder under that name is not used.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return folder + "/";
}

std::string WorkingPageName(std::string_view tab_caption, std::string_view title) {
  return SafeName(tab_caption, title, ".htm");
}

std::vector<std::string> AttachmentFileNames(storage::Store& store,
                                             const storage::ItemRecord& item) {
  std::vector<window::AttachmentRow> rows;
  std::vector<std::string> names;
  // A list that does not decode gives an empty result, the same as an item without attachments.
  if (!window::ReadAttachmentRows(store, item, &rows)) return names;
  for (const window::AttachmentRow& row : rows) {
    names.push_back(window::AttachmentFileName(row.name, row.extension));
  }
  return names;
}

Status WriteAttachmentsInto(storage::Store& store, const storage::ItemRecord& item,
                            const std::string& folder, std::string_view page,
                            std::vector<std::string>* written) {
  std::vector<window::AttachmentRow> rows;
  if (!window::ReadAttachmentRows(store, item, &rows)) {
    return Status::Corruption("attachment list does not decode", store.file_name());
  }
  const std::string dir = util::IncludeBackslash(folder);
  Status first;
  std::string data;
  for (const window::AttachmentRow& row : rows) {
    const std::string name = window::AttachmentFileName(row.name, row.extension);
    // An attachment whose file name equals the page's is skipped, so the page file is not
    // overwritten. An unreadable attachment is skipped without any status.
    if (name == page || !window::ReadAttachmentData(store, row.offset, &data)) continue;
    const std::string path = dir + name;
    if (!util::StringToFile(data, path)) {
      // Only the first failure is kept, with errno from that write; the later files are still
      // tried.
      if (first.ok()) first = Status::IoError("cannot write attachment", path, errno);
      continue;
    }
    if (written) written->push_back(path);
  }
  return first;
}

void RemoveWorkingFolder(const std::string& folder) {
  const std::string temp = util::TempFolder();
  if (folder.empty() || temp.empty()) return;
  const std::string dir = util::ExcludeTrailingSeparator(folder);
  // The temporary folder itself and any path outside it are refused. Comparing without trailing
  // separators makes "x/" and "x" equal.
  if (dir == util::ExcludeTrailingSeparator(temp) || !platform::IsInsideFolder(dir, temp)) return;
  std::error_code ec;
  // The error_code overload does not throw, so a removal that fails is ignored.
  fs::remove_all(dir, ec);
}

}  // namespace core::web

// messages.h
//
// The fixed messages the core shows to the user, each defined once. The
// window, the reader and qvnb show these texts byte for byte; the cause of
// a failure (a Status) goes beside them, never into them.

#ifndef QV_CORE_BASE_MESSAGES_H_
#define QV_CORE_BASE_MESSAGES_H_

#include <string>
#include <string_view>

namespace core {

// A write, copy or save failed.
inline constexpr char kOperationFailure[] = "Operation failure";
// An item's record or block cannot be read.
inline constexpr char kReadingDataError[] = "Reading data error";
// The rich text editor cannot read its item's content.
inline constexpr char kLoadingDataError[] = "Loading data error";
// A database file cannot be opened or has no readable tree.
inline constexpr char kOpenFailed[] = "Open failed";
// Another program (or window) holds the database file.
inline constexpr char kFileHasBeenOpened[] = "File has been opened.";
// The database has no tree index to load.
inline constexpr char kIndexNotFound[] = "Index not found.";
// Asked before a list is emptied.
inline constexpr char kDeleteAllQuestion[] = "Delete all items, are you sure?";
// A list entry names an item that is no longer in the tree.
inline constexpr char kItemAlreadyDeleted[] = "The item has already been deleted.";

// Asked before a file larger than 20 MB is imported.
inline std::string LargeFileQuestion(std::string_view file_name) {
  return "'" + std::string(file_name) + "' is more than 20 MB, are you sure you want to import it?";
}

// Asked after each item once a rich text collection holds more than 30 MB.
inline constexpr char kRichTextSizeQuestion[] =
    "Rtf total size is greater than 30MB. Are you sure to continue?";

// "Operation failure" with what failed: the item tree of path could not be
// written.
inline std::string TreeNotSavedMessage(std::string_view path) {
  return std::string(kOperationFailure) + "\r\nThe item tree could not be written for '" +
         std::string(path) + "'.";
}

}  // namespace core

#endif  // QV_CORE_BASE_MESSAGES_H_

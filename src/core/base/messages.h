// messages.h
//
// The fixed messages the core shows to the user, each defined once. The
// window, the reader and qvnb show these texts byte for byte; the cause of
// a failure (a Status) goes beside them, never into them.

#ifndef QV_CORE_BASE_MESSAGES_H_
#define QV_CORE_BASE_MESSAGES_H_

#include <cstdint>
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
// An Office item cannot be shown or edited: LibreOffice is not installed.
inline constexpr char kOfficeProgramMissing[] =
    "Not set associated program.\r\n"
    "Office documents are shown and edited with LibreOffice: install it "
    "(Debian: apt install libreoffice-writer libreoffice-calc) and select the item again.";
// The document viewer could not turn a document into pages (damaged, empty
// or of a format LibreOffice does not read).
inline constexpr char kDocumentNotShown[] = "Open failed\r\nLibreOffice could not read this document.";
// The document viewer's LibreOffice did not finish in time.
inline constexpr char kDocumentTimedOut[] =
    "Open failed\r\nLibreOffice did not finish converting this document in time.";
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

// The tree editing dialog and the batch content commands.
inline constexpr char kNoCheckedNodes[] = "No checked nodes.";
inline constexpr char kTypeParentNodeText[] = "Please type the parent node text.";
inline constexpr char kCheckedIncludeSelected[] =
    "The checked nodes can't include the selected node.";
inline std::string CantMoveMessage(std::string_view title) {
  return "Can't move '" + std::string(title) + "'.";
}
inline std::string NotWholeNumberMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid whole number.";
}
inline constexpr char kBatchDeleteHtmlQuestion[] = "Batch delete html marks, are you sure?";
inline constexpr char kReadOnlyRefused[] = "The database is open read-only.";
// A batch content run that stopped early (cancelled, or a write failed).
inline std::string BatchStoppedMessage(int64_t changed) {
  return "Stopped: " + std::to_string(changed) + (changed == 1 ? " item was" : " items were") +
         " changed before the stop; every other item is unchanged.";
}

// "Operation failure" with what failed: the item tree of path could not be
// written.
inline std::string TreeNotSavedMessage(std::string_view path) {
  return std::string(kOperationFailure) + "\r\nThe item tree could not be written for '" +
         std::string(path) + "'.";
}

// Address book: a contact saved without a last name.
inline constexpr char kLastFieldEmpty[] = "The \"Last\" field is empty.";
// Address book: an imported .vcf file in the RDF (XML) form.
inline std::string RdfVCardMessage(std::string_view file_name) {
  return "'" + std::string(file_name) +
         "' is RDF vCard which Quillvane Address Book does not support.";
}

// Picture viewer: the bytes are not a picture its readers can decode.
inline constexpr char kPictureUnreadable[] = "The picture cannot be shown: its data is damaged or of an unknown format.";
// Picture viewer: a picture whose claimed size is refused before decoding.
inline std::string PictureTooLargeMessage(int64_t width, int64_t height) {
  return "The picture cannot be shown: " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels is too large.";
}
// Picture viewer: an .emf or .wmf picture without LibreOffice to convert it.
inline constexpr char kMetafileNeedsLibreOffice[] =
    "EMF and WMF pictures are shown through LibreOffice, which is not installed.";

}  // namespace core

#endif  // QV_CORE_BASE_MESSAGES_H_

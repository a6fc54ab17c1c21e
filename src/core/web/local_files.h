// local_files.h
//
// Saving a page keeps the local files it shows inside the database: each
// picture, background or style sheet the page refers to that lies outside
// the item's working folder becomes an attachment of the item, and the
// page's src and background values then name the file alone, so that the
// page finds its pictures beside it when it is shown again from the working
// folder together with its attachments.
//
// References come from HtmlResourceRefs (web addresses and ".php" pages are
// never local). Resolving one, against the working folder F:
//   "file:///home/me/a.png"  -> /home/me/a.png
//   "/home/me/a.png"         -> /home/me/a.png
//   "../img/a.png"           -> F/../img/a.png, folded
//   "img/a.png"              -> F/img/a.png
//   "a.png"                  -> not resolved: a name alone is already
//                               beside the page
// Percent escapes are decoded and a "?query" or "#fragment" dropped. Only
// an existing regular file outside F becomes an attachment, and only a
// picture or a style sheet outside hidden folders: a stored page that names
// another file (a key under ~/.ssh) cannot have it copied in.
//
// Names: the attachment's file name is what the attachment list writes out
// (display name + lower-case extension, AttachmentFileName), so the
// rewritten reference matches the file exported beside the page. A name
// already taken (by an attachment of the item, or earlier in the same save)
// is numbered: "a.png" -> "a (2).png".
//
// Thread safety: stateless (FindLocalFiles reads the file system).

#ifndef QV_CORE_WEB_LOCAL_FILES_H_
#define QV_CORE_WEB_LOCAL_FILES_H_

#include <string>
#include <string_view>
#include <vector>

namespace core::web {

struct LocalFile {
  std::string path;          // the file to attach
  std::string display_name;  // the attachment's display name
  std::string file_name;     // display name + extension, as exported
};

// The attachment names of the file at path beside the page: its own
// (display name + lower-case extension), numbered when taken holds it
// (compared without letter case).
LocalFile NameLocalFile(std::string_view path, const std::vector<std::string>& taken);

// The local path a reference names, resolved against working_folder;
// empty when it names none (a web address, a name without "/", "data:").
std::string ResolveReference(std::string_view reference, std::string_view working_folder);

// The files of the page to attach, in the order HtmlResourceRefs finds
// them, each once. taken: file names already used beside the page (the
// item's attachments), compared without letter case.
std::vector<LocalFile> FindLocalFiles(std::string_view html, std::string_view working_folder,
                                      const std::vector<std::string>& taken);

// The page with each src and background value that holds "/" (and is not
// a web address, "data:" or ".php") replaced by its file's name beside the
// page: the numbered name when that file is in files, else its own
// attachment name. Values are written percent-encoded where a URL needs it
// ("a (2).png" -> "a%20(2).png"). Malformed tags are left as they are.
std::string RewriteLocalReferences(std::string_view html, std::string_view working_folder,
                                   const std::vector<LocalFile>& files);

}  // namespace core::web

#endif  // QV_CORE_WEB_LOCAL_FILES_H_

// rtf_services.h
//
// Whole-document services on rich text that search, export, printing and
// batch operations share: replace all keeping the formatting around each
// replacement, appending or inserting one document into another, loading
// text.
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_RTF_SERVICES_H_
#define QV_CORE_FORMATS_RTF_SERVICES_H_

#include <string>
#include <string_view>

#include "core/formats/rtf_document.h"
#include "core/formats/rtf_plain_text.h"

namespace core::formats {

// Replaces every occurrence of `find` (letter case ignored, not whole words)
// with `replacement`, from the start of the text. The search goes on just
// after each replacement to the end of the text, so the replacement itself
// is never searched again. The replacement takes the format of the first
// character it replaces; the text around it keeps its own. Line breaks in
// either text ("\r\n", "\n", "\r") stand for paragraph ends. A match that
// would cross a table cell's end is not replaced. Returns the number of
// replacements.
size_t ReplaceAll(RtfDocument* doc, std::string_view find, std::string_view replacement);

// Loads stored content (RTF or plain text), replaces all and, when at least
// one replacement was made, stores the document back into *content as RTF.
// Returns whether anything was replaced; *content is unchanged otherwise.
bool ReplaceAllInContent(std::string* content, std::string_view find, std::string_view replacement,
                         const TextDefaults& defaults = {});

// Inserts `other` at `position` of *doc: its fonts are merged into the
// font table, its fields renumbered, and document-level groups *doc lacks
// (list tables, say) are taken over.
void InsertDocument(RtfDocument* doc, size_t position, const RtfDocument& other);

// Replaces the content of *doc with plain text in the default format.
void LoadText(RtfDocument* doc, std::string_view text, const TextDefaults& defaults = {});

// Case folding used by ReplaceAll: ASCII, Latin-1, Latin Extended-A, Greek
// and Cyrillic capitals map to their small letters.
char32_t FoldCase(char32_t c);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_SERVICES_H_

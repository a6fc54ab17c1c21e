// empty_page.h
//
// The content a new web page item gets: an empty XHTML 1.1 document with a
// UTF-8 content type and an empty title. Lines end with CR LF after the
// document type declaration and after the html start tag.
//
// Thread safety: stateless.

#ifndef QV_CORE_WEB_EMPTY_PAGE_H_
#define QV_CORE_WEB_EMPTY_PAGE_H_

#include <string>

namespace core::web {

std::string EmptyXhtmlPage();

}  // namespace core::web

#endif  // QV_CORE_WEB_EMPTY_PAGE_H_

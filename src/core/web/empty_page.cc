// empty_page.cc

#include "core/web/empty_page.h"

namespace core::web {

std::string EmptyXhtmlPage() {
  // Only the doctype and html lines end with CR LF; head, title and body follow on one line, and
  // the text ends without a line break.
  return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">\r\n"
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
         "<title></title></head><body></body></html>";
}

}  // namespace core::web

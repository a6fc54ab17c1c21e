// page_addresses.h
//
// The addresses a captured page loads, and the three lists the capture
// window offers them in.
//
// The address list holds every "src" attribute of the page's elements that
// is a whole web address (starting with http:// or https://), each once,
// in document order. Relative addresses are not listed: an entry is always
// an address that can be fetched as it stands.
//
// An address's extension is that of the last segment of its path (query
// and fragment left out), lower-cased: "http://a/p/Photo.JPG?w=2" => ".jpg",
// "http://a/p/" => "". The lists:
// - pictures: the extension is one of kPictureExtensions;
// - Flash movies: the address contains ".swf" (in any case);
// - other items: every address that is not a picture, so a Flash movie is
//   offered there as well.
//
// Thread safety: stateless.

#ifndef QV_CORE_CAPTURE_PAGE_ADDRESSES_H_
#define QV_CORE_CAPTURE_PAGE_ADDRESSES_H_

#include <string>
#include <string_view>
#include <vector>

namespace core::capture {

// The picture extensions, each with its dot.
inline constexpr std::string_view kPictureExtensions[] = {
    ".bmp", ".jpg", ".jpeg", ".ico", ".emf", ".wmf", ".gif", ".png", ".webp", ".svg"};

// The address list of a page whose elements have these "src" values
// (document order).
std::vector<std::string> ListedAddresses(const std::vector<std::string>& sources);

// The lower-cased extension of address's last path segment; empty when it
// has none.
std::string AddressExtension(std::string_view address);

bool IsPictureAddress(std::string_view address);
bool IsFlashAddress(std::string_view address);

struct AddressLists {
  std::vector<std::string> pictures;
  std::vector<std::string> flashes;
  std::vector<std::string> others;
};
AddressLists SortAddresses(const std::vector<std::string>& listed);

// The picture list's filter boxes. kAll ticks every picture; the others
// together tick exactly the pictures of their extensions.
enum PictureFilter : unsigned {
  kFilterBmp = 1u << 0,   // ".bmp"
  kFilterGif = 1u << 1,   // ".gif"
  kFilterJpeg = 1u << 2,  // ".jpg", ".jpeg"
  kFilterPng = 1u << 3,   // ".png"
  kFilterAll = 1u << 4,
};
// The check state of each of pictures under the ticked filter boxes.
std::vector<bool> FilterChecks(const std::vector<std::string>& pictures, unsigned filters);

// A list's counter: ticked entries, a slash and the entry count ("0/7").
std::string CounterText(int checked, int total);

}  // namespace core::capture

#endif  // QV_CORE_CAPTURE_PAGE_ADDRESSES_H_

// page_addresses.cc

#include "core/capture/page_addresses.h"

#include <algorithm>
#include <set>

#include "core/capture/capture_address.h"
#include "core/util/text_utils.h"

namespace core::capture {

// Each source goes through AsWebAddress, so duplicates are found on the trimmed form and the first
// occurrence keeps its place. Sources that are not web addresses are dropped.
std::vector<std::string> ListedAddresses(const std::vector<std::string>& sources) {
  std::vector<std::string> listed;
  std::set<std::string> seen;
  for (const std::string& source : sources) {
    std::optional<std::string> address = AsWebAddress(source);
    if (!address || !seen.insert(*address).second) continue;
    listed.push_back(std::move(*address));
  }
  return listed;
}

std::string AddressExtension(std::string_view address) {
  const size_t scheme = address.find("://");
  const size_t path = address.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
  if (path == std::string_view::npos) return {};
  std::string_view rest = address.substr(path);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::string_view segment = rest.substr(rest.rfind('/') + 1);
  const size_t dot = segment.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == segment.size()) return {};
  return util::ToLowerAscii(segment.substr(dot));
}

bool IsPictureAddress(std::string_view address) {
  const std::string extension = AddressExtension(address);
  return std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), extension) !=
         std::end(kPictureExtensions);
}

bool IsFlashAddress(std::string_view address) {
  // The match can fall anywhere in the address, the host and query included.
  return util::ToLowerAscii(address).find(".swf") != std::string::npos;
}

AddressLists SortAddresses(const std::vector<std::string>& listed) {
  AddressLists lists;
  for (const std::string& address : listed) {
    // Every address goes to exactly one of pictures and others; a Flash address is also added to
    // flashes.
    if (IsPictureAddress(address)) {
      lists.pictures.push_back(address);
    } else {
      lists.others.push_back(address);
    }
    if (IsFlashAddress(address)) lists.flashes.push_back(address);
  }
  return lists;
}

std::vector<bool> FilterChecks(const std::vector<std::string>& pictures, unsigned filters) {
  std::set<std::string> ticked;
  if (filters & kFilterBmp) ticked.insert(".bmp");
  if (filters & kFilterGif) ticked.insert(".gif");
  if (filters & kFilterJpeg) ticked.insert({".jpg", ".jpeg"});
  if (filters & kFilterPng) ticked.insert(".png");
  std::vector<bool> checks;
  for (const std::string& address : pictures) {
    // kFilterAll outranks the other bits. Without it, an address is ticked only when its extension
    // is in the ticked set, so ".ico" and the like stay unticked. The result has one entry per
    // picture, in the same order.
    checks.push_back((filters & kFilterAll) ? IsPictureAddress(address)
                                            : ticked.count(AddressExtension(address)) > 0);
  }
  return checks;
}

std::string CounterText(int checked, int total) {
  return std::to_string(checked) + "/" + std::to_string(total);
}

}  // namespace core::capture

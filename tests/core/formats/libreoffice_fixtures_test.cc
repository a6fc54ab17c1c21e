// Documents written by LibreOffice Writer, kept under tests/data/rtf.

#include <gtest/gtest.h>

#include "rtf_test_util.h"

namespace core::formats {
namespace {

}  // namespace
}  // namespace core::formats

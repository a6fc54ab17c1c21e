// The picture viewer's decoding decisions: which claimed sizes are refused
// before any pixel is allocated, how large a big picture is decoded, when a
// grown viewer needs a larger decode, and the metafile conversion command.

#include "core/window/picture_decode.h"

#include <gtest/gtest.h>

namespace core::window {
namespace {

TEST(PictureDecodeTest, AbsurdOrEmptySizesAreRefusedBeforeDecoding) {
  struct Case {
    const char* what;
    PictureSize natural;
    bool reader_scales;
    bool refused;
  } cases[] = {
      {"claims 100,000 x 100,000", {100000, 100000}, true, true},
      {"one side beyond the JPEG limit", {70000, 10}, true, true},
      {"no pixels", {0, 0}, true, true},
      {"negative", {-5, 10}, true, true},
      {"12,000 x 9,000 JPEG: decoded scaled", {12000, 9000}, true, false},
      {"12,000 x 9,000 PNG: whole decode still fits", {12000, 9000}, false, false},
      {"20,000 x 15,000 PNG: whole decode too large", {20000, 15000}, false, true},
      {"20,000 x 15,000 JPEG", {20000, 15000}, true, false},
  };
  for (const Case& c : cases) {
    const DecodePlan plan = PlanDecode(c.natural, {1000, 700}, c.reader_scales);
    EXPECT_EQ(c.refused, !plan.status.ok()) << c.what;
    if (!plan.status.ok()) {
      EXPECT_FALSE(plan.status.what().empty()) << c.what;
    }
  }
  EXPECT_NE(PlanDecode({100000, 100000}, {}, true).status.what().find("100000 x 100000"),
            std::string::npos);
}

TEST(PictureDecodeTest, LargePicturesDecodeAtTheSizeShownWithinTheBudget) {
  // Small pictures decode whole whatever is shown.
  DecodePlan plan = PlanDecode({1600, 1200}, {160, 120}, true);
  EXPECT_EQ(1600, plan.decode.width);
  EXPECT_EQ(1200, plan.decode.height);
  // A 20-megapixel photograph shown at 1000 x 667: decoded at that size.
  plan = PlanDecode({5472, 3648}, {1000, 667}, true);
  EXPECT_NEAR(1000, plan.decode.width, 1);
  EXPECT_NEAR(667, plan.decode.height, 1);
  // Shown at its original size, a 12,000 x 9,000 picture is capped, aspect kept.
  plan = PlanDecode({12000, 9000}, {12000, 9000}, true);
  EXPECT_LE(static_cast<int64_t>(plan.decode.width) * plan.decode.height, kMaxDecodedPixels);
  EXPECT_NEAR(12000.0 / 9000.0, static_cast<double>(plan.decode.width) / plan.decode.height, 0.01);
  // Nothing shown yet (no box): the budget alone decides.
  plan = PlanDecode({5472, 3648}, {0, 0}, true);
  EXPECT_EQ(5472, plan.decode.width);
}

TEST(PictureDecodeTest, AGrownViewerDecodesAgainOnlyWhenItWouldGainDetail) {
  EXPECT_TRUE(NeedsLargerDecode({5472, 3648}, {1000, 667}, {5472, 3648}));
  EXPECT_FALSE(NeedsLargerDecode({5472, 3648}, {1000, 667}, {1001, 668}));
  EXPECT_FALSE(NeedsLargerDecode({5472, 3648}, {1000, 667}, {500, 333}));
  // Decoded whole, or at the budget: nothing more to gain.
  EXPECT_FALSE(NeedsLargerDecode({1600, 1200}, {1600, 1200}, {3200, 2400}));
  EXPECT_FALSE(NeedsLargerDecode({12000, 9000}, {6928, 5196}, {12000, 9000}));
}

TEST(PictureDecodeTest, DecoderAndFormatFollowTheExtension) {
  EXPECT_EQ(PictureDecoder::kMetafile, DecoderFor(".EMF"));
  EXPECT_EQ(PictureDecoder::kMetafile, DecoderFor(".wmf"));
  EXPECT_EQ(PictureDecoder::kImageReader, DecoderFor(".png"));
  EXPECT_EQ("jpeg", FormatHintFor(".JPG"));
  EXPECT_EQ("jpeg", FormatHintFor(".jpeg"));
  EXPECT_EQ("ico", FormatHintFor(".ico"));
  EXPECT_EQ("", FormatHintFor(".tif"));
}

}  // namespace
}  // namespace core::window

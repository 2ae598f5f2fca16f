// Where the written JWW header holds the scales of the layer groups, as the
// writer's header cache patches them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "formats/jww_header_layout.h"
#include "support/jww_fixtures.h"

namespace tenzu {
namespace {

TEST(JwwHeaderLayout, GroupScaleOffsetsPointAtEachScaleAsWritten) {
  for (const int32_t version : {230, 351, 420, 600, 700}) {
    for (const size_t memoLength : {size_t{0}, size_t{10}, size_t{300}, size_t{70000}}) {
      JwwDocument d = testing::VariedJwwDrawing(version);
      d.Header.Memo = std::string(memoLength, 'm');
      std::array<size_t, kLayerGroupCount> offsets{};
      ASSERT_TRUE(jwwlayout::GroupScaleOffsets(version, d, offsets)) << version;
      const std::vector<uint8_t> bytes = testing::HeaderBytes(d, version);
      for (size_t g = 0; g < kLayerGroupCount; ++g) {
        ASSERT_LE(offsets[g] + sizeof(double), bytes.size());
        double scale = 0;
        std::memcpy(&scale, bytes.data() + offsets[g], sizeof scale);
        EXPECT_EQ(scale, d.LayerGroups[g].Scale) << version << ' ' << memoLength << ' ' << g;
      }
      // A scale changed in the document is found at the same place.
      d.LayerGroups[5].Scale = -12345.5;
      std::array<size_t, kLayerGroupCount> again{};
      ASSERT_TRUE(jwwlayout::GroupScaleOffsets(version, d, again));
      EXPECT_EQ(again, offsets);
    }
  }
}

TEST(JwwHeaderLayout, GroupScaleOffsetsNeedTablesSizedForTheHeader) {
  JwwDocument d = testing::VariedJwwDrawing(600);
  d.Layers.resize(kLayerCount - 1);
  std::array<size_t, kLayerGroupCount> offsets{};
  EXPECT_FALSE(jwwlayout::GroupScaleOffsets(600, d, offsets));
}

}  // namespace
}  // namespace tenzu

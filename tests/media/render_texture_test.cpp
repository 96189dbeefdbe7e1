// Render textures: what a new one holds, clearing through the active target, and pixels
// handed over whole.
#include <gtest/gtest.h>

#include <vector>

#include "platform/media/render_texture.h"

namespace arbook {
namespace {

constexpr Color32 kClear{0, 0, 0, 0};

TEST(RenderTexture, StartsTransparentBlackAtTheFarDepth) {
  auto rt = RenderTexture::Create(4, 3);
  ASSERT_TRUE(rt);
  for (Color32 c : rt->GetPixels32()) EXPECT_EQ(c, kClear);
  EXPECT_EQ(rt->DepthAt(3, 2), 1.0f);
  EXPECT_FALSE(RenderTexture::Create(0, 3));
  EXPECT_FALSE(RenderTexture::Create(4, -1));
}

TEST(RenderTexture, ClearingTheActiveTargetLeavesTheOthersAndCommits) {
  auto video = RenderTexture::Create(2, 2);
  auto other = RenderTexture::Create(2, 2);
  std::vector<Color32> red(4, Color32{255, 0, 0, 255});
  video->SetPixels32(red);
  other->SetPixels32(red);
  const auto revision = video->revision();

  // What clearing a video texture does: make it active, clear, put the previous one back.
  RenderTexture::SetActive(other);
  const auto previous = RenderTexture::active();
  RenderTexture::SetActive(video);
  RenderTexture::ClearActive(true, true, Color{0, 0, 0, 0});
  RenderTexture::SetActive(previous);

  for (Color32 c : video->GetPixels32()) EXPECT_EQ(c, kClear);
  EXPECT_GT(video->revision(), revision) << "a renderer must see the cleared picture";
  for (Color32 c : other->GetPixels32()) EXPECT_EQ(c, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(RenderTexture::active(), other);
  RenderTexture::SetActive(nullptr);
}

TEST(RenderTexture, ClearsColourAndDepthSeparately) {
  auto rt = RenderTexture::Create(2, 1);
  rt->Clear(true, false, Color{}, 0.25f);
  EXPECT_EQ(rt->DepthAt(1, 0), 0.25f);
  rt->Clear(false, true, Color{1, 0, 0, 1});
  EXPECT_EQ(rt->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(rt->DepthAt(0, 0), 0.25f);
  // Without a depth buffer only the colours are kept.
  auto flat = RenderTexture::Create(2, 1, 0);
  flat->Clear(true, true, Color{0, 1, 0, 1}, 0.5f);
  EXPECT_EQ(flat->DepthAt(0, 0), 1.0f);
  EXPECT_EQ(flat->GetPixel32(1, 0), (Color32{0, 255, 0, 255}));
}

TEST(RenderTexture, ATargetNobodyKeepsIsNoLongerActive) {
  {
    auto rt = RenderTexture::Create(2, 2);
    RenderTexture::SetActive(rt);
    EXPECT_EQ(RenderTexture::active(), rt);
  }
  EXPECT_EQ(RenderTexture::active(), nullptr);
  // Clearing with no target (the screen) touches no texture and does not fail.
  RenderTexture::ClearActive(true, true, Color{});
}

TEST(RenderTexture, SwappedPixelsReplaceThePictureAndTheOldOnesComeBack) {
  auto rt = RenderTexture::Create(2, 1);
  std::vector<Color32> next{{1, 2, 3, 4}, {5, 6, 7, 8}};
  const auto revision = rt->revision();
  ASSERT_TRUE(rt->SwapPixels32(next));
  EXPECT_EQ(rt->GetPixel32(1, 0), (Color32{5, 6, 7, 8}));
  EXPECT_EQ(next, std::vector<Color32>(2, kClear));
  EXPECT_GT(rt->revision(), revision);
  std::vector<Color32> wrong(3);
  EXPECT_FALSE(rt->SwapPixels32(wrong));
  EXPECT_EQ(wrong.size(), 3u);
  EXPECT_EQ(rt->GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
}

}  // namespace
}  // namespace arbook

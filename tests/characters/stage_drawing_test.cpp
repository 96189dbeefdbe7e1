// The character stage as the driver's screenshot draws it (3D from the main camera under the
// UI, OpenGL ES offscreen): a cover shows the six figures in their own colours where they
// stand, a dancing figure changes its pixels from one second to the next, and a figure turned
// by 90 degrees shows another silhouette. Checks are by regions, tolerant of the rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "hosts/common/screen_picture.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "stage_fixture.h"

namespace arbook::test {
namespace {

using CT = Enums::CharacterType;
// The screen's own size, which the interface is laid out for.
constexpr int kW = 1080, kH = 1920;

bool SameHue(Color32 p, Color c) {
  const float r = p.r, g = p.g, b = p.b;
  const float top = std::max({r, g, b});
  if (top < 40) return false;
  const float ct = std::max({c.r, c.g, c.b});
  return std::fabs(r / top - c.r / ct) < 0.09f && std::fabs(g / top - c.g / ct) < 0.09f &&
         std::fabs(b / top - c.b / ct) < 0.09f;
}

class StageDrawingTest : public StageFixture {
 protected:
  void SetUp() override {
    if (!HostSceneRenderer().drawsScene()) GTEST_SKIP() << "no OpenGL ES 3 here";
    StartBase();
    Camera::main()->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
  }
  Picture Shot() { return RenderScreen(*engine, kW, kH); }
  static Color FurOf(Object* holder) {
    auto* r = holder->GetComponentInChildren<SkinnedMeshRenderer>(true);
    return r && r->model ? r->model->materials[0].baseColor : Color{};
  }
  static int Count(const Picture& p, int x0, int x1, const std::function<bool(Color32)>& test) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) n += test(p.pixels[static_cast<size_t>(y) * kW + x]);
    return n;
  }
  static bool Backdrop(Color32 c) { return c.r < 40 && c.g < 40 && c.b < 40; }
  // Pixels, in screen rows from the bottom, that the scene draws something on.
  // Only the middle of the screen, where the figure stands and no control lies.
  static std::vector<bool> Mask(const Picture& p) {
    std::vector<bool> m;
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
      for (int x = kW / 4; x < kW * 3 / 4; ++x) m.push_back(!Backdrop(p.pixels[static_cast<size_t>(y) * kW + x]));
    return m;
  }
};

TEST_F(StageDrawingTest, ACoverShowsTheSixFiguresInTheirOwnColoursWhereTheyStand) {
  OpenStage(CT::cover);
  Step(10);
  Object* six = stage->destObj.get();
  ASSERT_NE(six, nullptr);
  const Picture p = Shot();
  ASSERT_EQ(p.width, kW);
  int figures = 0;
  for (const auto& child : six->children()) {
    Object* holder = child.get();
    SCOPED_TRACE(holder->name);
    const Color fur = FurOf(holder);
    const float vx = Camera::main()->WorldToViewportPoint(holder->GetChild(0)->transform().position()).x;
    ASSERT_GT(vx, 0.05f);
    ASSERT_LT(vx, 0.95f);
    const int cx = static_cast<int>(vx * kW);
    // Its colour near its place, little of it far away.
    const int near = Count(p, cx - 48, cx + 48, [&](Color32 c) { return SameHue(c, fur); });
    EXPECT_GT(near, 2400);
    const int far = Count(p, 0, cx - kW / 4, [&](Color32 c) { return SameHue(c, fur); }) +
                    Count(p, cx + kW / 4, kW, [&](Color32 c) { return SameHue(c, fur); });
    EXPECT_LT(far, near / 4);
    ++figures;
  }
  EXPECT_EQ(figures, 6);
  // Over the backdrop: above the figures, right of the close button, the plain background.
  int top = 0;
  for (int y = kH * 15 / 16; y < kH; ++y)
    for (int x = kW / 3; x < kW; ++x) top += Backdrop(p.pixels[static_cast<size_t>(y) * kW + x]);
  EXPECT_EQ(top, (kH - kH * 15 / 16) * (kW - kW / 3));
}

TEST_F(StageDrawingTest, ADancingFigureChangesItsPixelsASecondLater) {
  OpenStage(CT::cover);
  StepSeconds(0.5f);
  const Picture a = Shot();
  StepSeconds(1);
  const Picture b = Shot();
  int changed = 0, drawn = 0;
  // The middle half of the screen: figures only, no controls.
  for (int y = kH / 4; y < kH * 3 / 4; ++y)
    for (int x = 0; x < kW; ++x) {
    const size_t i = static_cast<size_t>(y) * kW + x;
    const Color32 pa = a.pixels[i], pb = b.pixels[i];
    drawn += !Backdrop(pa);
    changed += std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b) > 60;
  }
  ASSERT_GT(drawn, 16000);
  EXPECT_GT(changed, drawn / 10);
}

TEST_F(StageDrawingTest, AFigureTurnedByNinetyDegreesShowsAnotherSilhouette) {
  OpenStage(CT::dumdumSolo);
  Step(2);
  cell()->selectedAnim->speed = 0;
  const auto front = Mask(Shot());
  cell()->object()->transform().Rotate({0, 1, 0}, 90);
  Step(1);
  const auto side = Mask(Shot());
  int both = 0, either = 0;
  for (size_t i = 0; i < front.size(); ++i) {
    both += front[i] && side[i];
    either += front[i] || side[i];
  }
  ASSERT_GT(either, 8000);
  EXPECT_LT(static_cast<float>(both) / either, 0.8f) << both << " of " << either;
}

}  // namespace
}  // namespace arbook::test

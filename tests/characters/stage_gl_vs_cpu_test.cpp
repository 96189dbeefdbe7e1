// The cover stage over a camera picture drawn by the GL pipeline (the camera picture as a
// texture, the figures, the interface) against the CPU way (the picture converted on the CPU,
// the scene renderer's figures, the UI renderer over them), frame after frame while the
// figures dance and the camera moves on; and the camera picture reaching the GPU once per new
// picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "hosts/common/picture_difference.h"
#include "hosts/common/screen_picture.h"
#include "platform/backends/gles/gles_offscreen_screen.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "stage_fixture.h"

namespace arbook::test {
namespace {

constexpr int kW = 1080, kH = 1920;

// A camera picture with detail everywhere (so that a misplaced texel shows), `shift` moving it.
std::shared_ptr<CameraPicture> TablePicture(int shift) {
  auto p = std::make_shared<CameraPicture>();
  p->width = 640;
  p->height = 480;
  p->rgb.resize(static_cast<size_t>(p->width) * p->height * 3);
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x) {
      std::uint8_t* px = p->rgb.data() + (static_cast<size_t>(y) * p->width + x) * 3;
      px[0] = static_cast<std::uint8_t>((x + shift) * 3);
      px[1] = static_cast<std::uint8_t>(y * 5);
      px[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) & 1) ? 200 : 40);
    }
  return p;
}

class StageGlVsCpuTest : public StageFixture {};

TEST_F(StageGlVsCpuTest, TheCoverStageOverACameraPictureLooksTheSameBothWays) {
  if (!ScreenDrawsOnGl() || !HostSceneRenderer().drawsScene()) GTEST_SKIP() << "no OpenGL ES 3 here";
  StartBase();
  OpenStage(Enums::CharacterType::cover);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    SimServices().camera.SetPicture(TablePicture(frame * 7));
    StepSeconds(0.3f);
    ASSERT_FALSE(CameraBackdrop(*engine).empty()) << "the stage shows no camera picture";
    const Picture gl = RenderScreenOnGl(*engine, kW, kH);
    const Picture cpu = RenderScreenOnCpu(*engine, kW, kH);
    ASSERT_EQ(gl.width, kW);
    const PictureDifference d = PictureDifference::Of(gl, cpu);
    std::printf("cover stage over a camera picture, frame %d: %s\n", frame, d.Describe().c_str());
    EXPECT_TRUE(d.Agrees()) << d.Describe();
    // The camera picture is there, not a plain background: its checks differ in blue.
    int blueSteps = 0;
    for (int x = 1; x < kW; ++x)
      blueSteps += std::abs(gl.pixels[static_cast<size_t>(kH - 40) * kW + x].b - gl.pixels[static_cast<size_t>(kH - 40) * kW + x - 1].b) > 100;
    EXPECT_GT(blueSteps, 20);
  }
}

TEST_F(StageGlVsCpuTest, TheCameraPictureIsUploadedOncePerNewPicture) {
  if (!ScreenDrawsOnGl()) GTEST_SKIP() << "no OpenGL ES 3 here";
  ErrorOr<gles::OffscreenScreen*> shared = gles::OffscreenScreen::Shared();
  ASSERT_TRUE(shared.ok()) << shared.error().message();
  gles::OffscreenScreen* screen = *shared;
  ASSERT_NE(screen, nullptr);
  StartBase();
  OpenStage(Enums::CharacterType::cover);
  SimServices().camera.SetPicture(TablePicture(0));
  StepSeconds(0.2f);
  ASSERT_FALSE(RenderScreenOnGl(*engine, kW, kH).empty());
  // The same frame again: nothing new reaches the GPU.
  const std::uint64_t before = screen->uploads();
  ASSERT_FALSE(RenderScreenOnGl(*engine, kW, kH).empty());
  EXPECT_EQ(screen->uploads(), before);
  // A new camera picture: that one upload, drawn twice.
  SimServices().camera.SetPicture(TablePicture(5));
  ASSERT_FALSE(RenderScreenOnGl(*engine, kW, kH).empty());
  ASSERT_FALSE(RenderScreenOnGl(*engine, kW, kH).empty());
  EXPECT_EQ(screen->uploads(), before + 1);
}

}  // namespace
}  // namespace arbook::test

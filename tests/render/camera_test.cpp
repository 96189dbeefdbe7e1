// The main camera: points between world, viewport and screen through the device camera's
// pinhole model, with the camera picture covering the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"

namespace arbook {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  Engine engine;
  Camera* MakeCamera(const char* name = "cam") {
    return Object::Create(name)->AddComponent<Camera>();
  }
  // Where a camera-space point shows on the screen, worked out the long way: the pinhole model
  // gives a pixel of the camera picture (rows from the top), and the picture is scaled to cover
  // the screen and centred on it.
  static Vector2 ExpectedScreen(const CameraIntrinsics& k, int sw, int sh, Vector3 c) {
    const float u = k.fx * c.x / c.z + k.cx;
    const float vTop = k.cy - k.fy * c.y / c.z;
    const float s = std::max(float(sw) / k.frameWidth, float(sh) / k.frameHeight);
    const float screenX = sw / 2.0f + (u - k.frameWidth / 2.0f) * s;
    const float screenYFromTop = sh / 2.0f + (vTop - k.frameHeight / 2.0f) * s;
    return {screenX, sh - screenYFromTop};
  }
};

TEST_F(CameraTest, PointsProjectThroughThePinholeModelOntoTheCoveredScreen) {
  struct Case {
    const char* what;
    CameraIntrinsics k;
    int sw, sh;
  } cases[] = {
      {"default portrait frame on the same screen", CameraIntrinsics::FromFrameSize(1080, 1920), 1080, 1920},
      {"landscape frame cut at the sides", CameraIntrinsics::FromFrameSize(640, 480), 1080, 1920},
      {"wide screen cut at top and bottom", CameraIntrinsics::FromFrameSize(1080, 1920), 1920, 1080},
      {"calibrated, off-centre principal point", CameraIntrinsics{1280, 720, 1000, 990, 600, 300}, 1080, 1920},
  };
  const Vector3 points[] = {{0, 0, 2}, {0.3f, -0.2f, 1.5f}, {-1, 0.5f, 4}, {0.05f, 0.4f, 0.6f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Camera* cam = MakeCamera();
    cam->SetIntrinsics(c.k);
    cam->SetScreenSize(c.sw, c.sh);
    for (Vector3 p : points) {
      Vector2 want = ExpectedScreen(c.k, c.sw, c.sh, p);
      ExpectNear(cam->WorldToScreenPoint(p), {want.x, want.y, p.z}, 0.05f);
      ExpectNear(cam->WorldToViewportPoint(p), {want.x / c.sw, want.y / c.sh, p.z}, 1e-4f);
      ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
    }
  }
  // Hand-computed: f = 1920 px, centre (540, 960); (1, 0.5) at depth 2 lands on picture pixel
  // (1500, 480 from the top), i.e. screen (1500, 1440).
  Camera* cam = MakeCamera();
  ExpectNear(cam->WorldToScreenPoint({1, 0.5f, 2}), {1500, 1440, 2}, 0.05f);
  ExpectNear(cam->WorldToViewportPoint({0, 0, 3}), {0.5f, 0.5f, 3});
}

TEST_F(CameraTest, AMovedAndTurnedCameraLooksAlongItsForward) {
  Object* rig = Object::Create("rig");
  rig->transform().SetLocalPosition({1, 2, 3});
  rig->transform().SetLocalScale({2, 2, 2});  // the camera ignores scale
  Camera* cam = Object::Create("cam", rig)->AddComponent<Camera>();
  cam->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));  // forward is world +x
  ExpectNear(cam->WorldToViewportPoint({4, 2, 3}), {0.5f, 0.5f, 3});
  // Behind the camera: negative depth.
  EXPECT_LT(cam->WorldToViewportPoint({-4, 2, 3}).z, 0);
  // The viewport's right edge at depth 1 lies to the camera's right (world -z).
  Vector3 right = cam->ViewportToWorldPoint({1, 0.5f, 1});
  EXPECT_NEAR(right.x, 2, 1e-4f);
  EXPECT_LT(right.z, 3);
  ExpectNear(cam->WorldToViewportPoint(right), {1, 0.5f, 1});
  ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({5, 2.5f, 2})), {5, 2.5f, 2});
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithViewportAndMapsTheClipPlanes) {
  Camera* cam = MakeCamera();
  cam->SetIntrinsics({1280, 720, 1000, 990, 600, 300});
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 50;
  const Matrix4x4 p = cam->projectionMatrix();
  for (Vector3 c : {Vector3{0.3f, -0.2f, 1.5f}, Vector3{-1, 0.5f, 4}}) {
    Vector3 ndc = p.MultiplyPointProjective(c);
    Vector3 v = cam->WorldToViewportPoint(c);
    EXPECT_NEAR(ndc.x, 2 * v.x - 1, 1e-4f);
    EXPECT_NEAR(ndc.y, 2 * v.y - 1, 1e-4f);
  }
  EXPECT_NEAR(p.MultiplyPointProjective({0, 0, 0.1f}).z, -1, 1e-4f);
  EXPECT_NEAR(p.MultiplyPointProjective({0, 0, 50}).z, 1, 1e-3f);
}

TEST_F(CameraTest, NewCamerasStartFromTheHostsDefaults) {
  Camera::SetDefaults({1280, 720, 0, 0, 0, 0}, 540, 960);
  Camera* cam = MakeCamera();
  Camera::SetDefaults(CameraIntrinsics{}, 1080, 1920);
  EXPECT_EQ(cam->pixelWidth(), 540);
  EXPECT_EQ(cam->pixelHeight(), 960);
  EXPECT_EQ(cam->intrinsics(), CameraIntrinsics::FromFrameSize(1280, 720));
  EXPECT_EQ(MakeCamera()->intrinsics(), CameraIntrinsics::FromFrameSize(1080, 1920));
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera("a");
  Camera* b = MakeCamera("b");
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  b->isMain = false;
  EXPECT_EQ(Camera::main(), nullptr);
  a->SetEnabled(true);
  a->object()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace arbook

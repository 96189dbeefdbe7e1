// 3D drawing through OpenGL ES 3 offscreen: two figures in front of the main camera, checked
// by regions (their own colours on their own side, the backdrop around them), a dancing
// figure whose pixels change a second later, a turned figure with another silhouette, and a
// switched-off renderer that leaves its figure out. Without GL, the stand-in draws the
// backdrop alone and says so once.
#include <gtest/gtest.h>

#include "hosts/common/host_platform.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backends/gles/egl_context.h"
#include "platform/backends/gles/gles_scene_renderer.h"
#include "platform/backends/gltf/gltf_model_codec.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"

namespace arbook {
namespace {

constexpr int kW = 270, kH = 480;

struct Region {
  int x0, y0, x1, y1;  // pixels, rows from the bottom, end exclusive
};

// A pixel whose hue is that of colour c under any light from dim to bright.
bool SameHue(Color32 p, Color c) {
  const float r = p.r, g = p.g, b = p.b;
  const float top = std::max({r, g, b});
  if (top < 40) return false;
  const float ct = std::max({c.r, c.g, c.b});
  return std::fabs(r / top - c.r / ct) < 0.09f && std::fabs(g / top - c.g / ct) < 0.09f &&
         std::fabs(b / top - c.b / ct) < 0.09f;
}

int Count(const Picture& pic, Region r, const std::function<bool(Color32)>& test) {
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      if (test(pic.pixels[static_cast<size_t>(y) * pic.width + x])) ++n;
  return n;
}

class GlDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallLibraryBackends();
  }
  void SetUp() override {
    std::string why;
    renderer = gles::CreateSceneRenderer(&why);
    if (!renderer->drawsScene()) GTEST_SKIP() << "no OpenGL ES 3 here: " << why;
    camera = Object::Create("arCam")->AddComponent<Camera>();
    camera->SetScreenSize(kW, kH);
    camera->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    tobbin = Figure("tobbin", -0.27f);
    moss = Figure("moss", 0.27f);
    engine.Step(0.05f);
  }
  // holder -> model root (turned to face the camera, scale 0.875) -> animated model, 2 units
  // in front of the camera with the feet below its centre.
  Object* Figure(const std::string& name, float x) {
    std::string error;
    ModelPtr model = LoadModelFile(std::string(ARBOOK_SHARE_DIR) + "/characters/" + name + ".glb", error);
    EXPECT_TRUE(model) << error;
    Object* holder = Object::Create(name + "Cell");
    holder->transform().SetLocalPosition({x, -0.4f, 2.0f});
    Object* root = Object::Create("root", holder);
    root->transform().SetLocalEulerAngles({0, 180, 0});
    root->transform().SetLocalScale({0.875f, 0.875f, 0.875f});
    fur[name] = model->materials[0].baseColor;
    return InstantiateModel(model, root, name);
  }
  Picture Shot(const Picture* backdrop = nullptr) {
    Picture p = renderer->Render(*camera, kW, kH, backdrop);
    EXPECT_EQ(p.width, kW);
    EXPECT_EQ(p.height, kH);
    return p;
  }
  int Fur(const Picture& p, Region r, const std::string& name) {
    const Color c = fur[name];
    return Count(p, r, [c](Color32 px) { return SameHue(px, c); });
  }
  static bool IsBackground(Color32 p) { return p.r < 40 && p.g < 40 && p.b < 40; }
  // A square of side 1 in the x-y plane, its front toward -z by the engine's winding (seen
  // from a camera looking along +z), at `at`, in one colour.
  static Object* Board(const std::string& name, Vector3 at, Color colour, bool doubleSided = false) {
    auto model = std::make_shared<Model>();
    MeshPrimitive quad;
    quad.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    quad.normals.assign(4, {0, 0, -1});
    quad.indices = {0, 2, 1, 0, 3, 2};
    quad.material = 0;
    model->meshes.push_back({name, {quad}});
    Material m{name, colour, nullptr};
    m.doubleSided = doubleSided;
    model->materials.push_back(m);
    model->nodes.push_back({name, -1, {}, {}, {}, Vector3::one(), 0, -1});
    model->roots = {0};
    Object* obj = InstantiateModel(model, nullptr, name);
    obj->transform().SetLocalPosition(at);
    return obj;
  }

  Engine engine;
  std::unique_ptr<SceneRenderer> renderer;
  Camera* camera = nullptr;
  Object* tobbin = nullptr;
  Object* moss = nullptr;
  std::map<std::string, Color> fur;
  const Region left{0, 0, kW / 2, kH}, right{kW / 2, 0, kW, kH};
  const Region topBand{0, kH * 7 / 8, kW, kH};
};

TEST_F(GlDrawingTest, EachFigureShowsInItsOwnColourOverTheBackdrop) {
  const Picture p = Shot();
  const int side = (kW / 2) * kH;
  EXPECT_GT(Fur(p, left, "tobbin"), side / 40);
  EXPECT_GT(Fur(p, right, "moss"), side / 40);
  EXPECT_LT(Fur(p, left, "moss"), side / 400);
  EXPECT_LT(Fur(p, right, "tobbin"), side / 400);
  // Above the figures only the background.
  EXPECT_EQ(Count(p, topBand, [](Color32 c) { return !IsBackground(c); }), 0);
  // Lit, not flat: the fur shows more than one brightness.
  int dim = Fur(p, left, "tobbin") - Count(p, left, [&](Color32 c) { return SameHue(c, fur["tobbin"]) && c.r > 200; });
  EXPECT_GT(dim, 0);

  // A camera picture behind the scene replaces the background.
  Picture backdrop;
  backdrop.width = 64;
  backdrop.height = 48;
  backdrop.pixels.assign(64 * 48, Color32{20, 40, 220, 255});
  const Picture q = Shot(&backdrop);
  EXPECT_EQ(Count(q, topBand, [](Color32 c) { return c.b > 200 && c.r < 40; }), kW * (kH - kH * 7 / 8));
  EXPECT_GT(Fur(q, left, "tobbin"), side / 40);
}

TEST_F(GlDrawingTest, ADancingFigureChangesItsPixelsASecondLater) {
  moss->GetComponent<Animator>()->speed = 0;  // Moss holds still
  tobbin->GetComponent<Animator>()->SetTrigger("dance");
  for (int i = 0; i < 10; ++i) engine.Step(0.05f);
  const Picture a = Shot();
  for (int i = 0; i < 20; ++i) engine.Step(0.05f);
  EXPECT_EQ(tobbin->GetComponent<Animator>()->stateName(), "dance");
  const Picture b = Shot();
  auto changed = [&](Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        const Color32 pa = a.pixels[y * kW + x], pb = b.pixels[y * kW + x];
        if (std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b) > 60) ++n;
      }
    return n;
  };
  const int figurePixels = Fur(a, left, "tobbin");
  EXPECT_GT(changed(left), figurePixels / 10);
  EXPECT_EQ(changed(right), 0);
}

TEST_F(GlDrawingTest, ATurnedFigureShowsAnotherSilhouette) {
  tobbin->GetComponent<Animator>()->speed = 0;
  auto mask = [&](const Picture& p) {
    std::vector<bool> m;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW / 2; ++x) m.push_back(!IsBackground(p.pixels[y * kW + x]));
    return m;
  };
  const auto front = mask(Shot());
  tobbin->parent()->transform().Rotate({0, 1, 0}, 90);
  const auto side = mask(Shot());
  int both = 0, either = 0;
  for (size_t i = 0; i < front.size(); ++i) {
    both += front[i] && side[i];
    either += front[i] || side[i];
  }
  ASSERT_GT(either, 0);
  EXPECT_LT(static_cast<float>(both) / either, 0.8f);
}

TEST_F(GlDrawingTest, ASwitchedOffRendererLeavesItsFigureOut) {
  for (auto* r : moss->GetComponentsInChildren<SkinnedMeshRenderer>()) r->SetEnabled(false);
  Picture p = Shot();
  EXPECT_EQ(Fur(p, right, "moss"), 0);
  EXPECT_GT(Fur(p, left, "tobbin"), 0);
  for (auto* r : moss->GetComponentsInChildren<SkinnedMeshRenderer>()) r->SetEnabled(true);
  moss->parent()->parent()->SetActive(false);  // an inactive holder hides it too
  p = Shot();
  EXPECT_EQ(Fur(p, right, "moss"), 0);
}

TEST_F(GlDrawingTest, ABaseColourTextureShowsTheRightWayUp) {
  tobbin->parent()->parent()->SetActive(false);
  moss->parent()->parent()->SetActive(false);
  // A square facing the camera, textured with 2 x 2 pixels: red and green in the bottom row,
  // blue and white in the top row (rows count from the bottom), tinted by a grey base colour.
  auto model = std::make_shared<Model>();
  MeshPrimitive quad;
  quad.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  quad.normals.assign(4, {0, 0, -1});
  quad.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Its front toward the camera by the engine's winding.
  quad.indices = {0, 2, 1, 0, 3, 2};
  quad.material = 0;
  model->meshes.push_back({"quad", {quad}});
  TexturePtr tex = Texture2D::Create(2, 2);
  const Color32 pixels[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  tex->SetPixels32(pixels);
  tex->Apply();
  model->materials.push_back({"picture", {0.8f, 0.8f, 0.8f, 1}, tex});
  model->nodes.push_back({"quad", -1, {}, {}, {}, Vector3::one(), 0, -1});
  model->roots = {0};
  Object* obj = InstantiateModel(model, nullptr, "board");
  obj->transform().SetLocalPosition({0, 0, 3});
  const Picture p = Shot();
  auto at = [&](float fx, float fy) { return p.pixels[static_cast<int>(fy * kH) * kW + static_cast<int>(fx * kW)]; };
  // At depth 3 the square spans x 0.2 to 0.8 and y 1/3 to 2/3 of the view; its quarter points
  // are the texel centres.
  const Color32 bl = at(0.35f, 0.4167f), br = at(0.65f, 0.4167f), tl = at(0.35f, 0.5833f), tr = at(0.65f, 0.5833f);
  EXPECT_TRUE(bl.r > 100 && bl.g < 40 && bl.b < 40) << int(bl.r) << "," << int(bl.g) << "," << int(bl.b);
  EXPECT_TRUE(br.g > 100 && br.r < 40 && br.b < 40) << int(br.r) << "," << int(br.g) << "," << int(br.b);
  EXPECT_TRUE(tl.b > 100 && tl.r < 40 && tl.g < 40) << int(tl.r) << "," << int(tl.g) << "," << int(tl.b);
  EXPECT_TRUE(tr.r > 100 && tr.g > 100 && tr.b > 100) << int(tr.r) << "," << int(tr.g) << "," << int(tr.b);
  // A new picture uploaded into the same texture shows at the next frame.
  const Color32 yellow[] = {{255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}};
  tex->SetPixels32(yellow);
  tex->Apply();
  const Picture q = Shot();
  const Color32 c = q.pixels[static_cast<int>(0.4167f * kH) * kW + static_cast<int>(0.35f * kW)];
  EXPECT_TRUE(c.r > 100 && c.g > 100 && c.b < 40);
}

TEST_F(GlDrawingTest, AFaceShowsFromItsFrontAloneUnlessItsMaterialIsDoubleSided) {
  tobbin->parent()->parent()->SetActive(false);
  moss->parent()->parent()->SetActive(false);
  const Color red{0.9f, 0.1f, 0.1f, 1};
  Object* board = Board("board", {0, 0, 3}, red);
  auto redPixels = [&] { return Count(Shot(), {0, 0, kW, kH}, [&](Color32 c) { return SameHue(c, red); }); };
  const int front = redPixels();
  // At depth 3 the square covers a fifth of the frame's width and a sixth of its height.
  EXPECT_GT(front, kW * kH / 40);
  struct Case {
    const char* what;
    Vector3 turn, scale;
    bool doubleSided, shows;
  } cases[] = {
      {"turned away", {0, 180, 0}, Vector3::one(), false, false},
      {"tipped over", {180, 0, 0}, Vector3::one(), false, false},
      {"mirrored, still facing", {0, 0, 0}, {-1, 1, 1}, false, true},
      {"mirrored and turned away", {0, 180, 0}, {-1, 1, 1}, false, false},
      {"double-sided, turned away", {0, 180, 0}, Vector3::one(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Destroy(board);
    engine.Step(0.05f);
    board = Board("board", {0, 0, 3}, red, c.doubleSided);
    board->transform().SetLocalEulerAngles(c.turn);
    board->transform().SetLocalScale(c.scale);
    const int n = redPixels();
    if (c.shows)
      EXPECT_GT(n, front * 9 / 10);
    else
      EXPECT_EQ(n, 0);
  }
}

TEST_F(GlDrawingTest, AFigureFromBehindShowsItsBackAndHidesItsFace) {
  moss->parent()->parent()->SetActive(false);
  tobbin->GetComponent<Animator>()->speed = 0;
  camera->backgroundColor = {0.2f, 0.8f, 0.3f, 1};
  // The eyes and the nose are the only dark parts; the fur is bright orange all round.
  auto dark = [](Color32 c) { return std::max({c.r, c.g, c.b}) < 60; };
  const Picture front = Shot();
  EXPECT_GT(Count(front, left, dark), 100);
  tobbin->parent()->transform().SetLocalEulerAngles({0, 0, 0});
  const Picture back = Shot();
  EXPECT_EQ(Count(back, left, dark), 0);
  EXPECT_GT(Fur(back, left, "tobbin"), (kW / 2) * kH / 40);
}

TEST_F(GlDrawingTest, AFigureAtTheFramesEdgeIsDrawnWholeAndNothingElseChanges) {
  // Tobbin half out of the frame on the left, high in a jump with its arms up, and a square
  // across the bottom edge on the right; Moss hidden. A square behind the camera, which can
  // never show, makes the renderer draw the whole frame: the picture must be the same to the
  // bit with it and without it.
  moss->parent()->parent()->SetActive(false);
  tobbin->parent()->parent()->transform().SetLocalPosition({-0.62f, -0.4f, 2.0f});
  tobbin->GetComponent<Animator>()->SetTrigger("jump");
  for (int i = 0; i < 9; ++i) engine.Step(0.05f);
  tobbin->GetComponent<Animator>()->speed = 0;
  Board("square", {0.45f, -1.0f, 3}, {0.9f, 0.1f, 0.1f, 1});
  Picture backdrop;
  backdrop.width = 90;
  backdrop.height = 160;
  for (int y = 0; y < backdrop.height; ++y)
    for (int x = 0; x < backdrop.width; ++x)
      backdrop.pixels.push_back({static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y), 200, 255});
  for (const Picture* under : {static_cast<const Picture*>(nullptr), static_cast<const Picture*>(&backdrop)}) {
    SCOPED_TRACE(under ? "over a camera picture" : "over the background colour");
    const Picture part = Shot(under);
    Object* behind = Board("behind", {0, 0, -1}, {1, 1, 1, 1});
    const Picture whole = Shot(under);
    Destroy(behind);
    engine.Step(0.05f);
    // The figure is there, and reaches the frame's left edge.
    const int fur = Fur(part, left, "tobbin");
    EXPECT_GT(fur, (kW / 2) * kH / 40);
    EXPECT_GT(Fur(part, {0, 0, 1, kH}, "tobbin"), 0);
    // The square reaches the bottom edge.
    EXPECT_GT(Count(part, {kW / 2, 0, kW, 1}, [](Color32 c) { return SameHue(c, {0.9f, 0.1f, 0.1f, 1}); }), 0);
    int differ = 0;
    for (size_t i = 0; i < part.pixels.size(); ++i) differ += !(part.pixels[i] == whole.pixels[i]);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(GlDrawingTest, WithNothingInViewTheFrameIsTheBackdropAlone) {
  // Moss behind the camera's back, Tobbin far off to the side.
  moss->parent()->parent()->transform().SetLocalPosition({0, 0, -3});
  tobbin->parent()->parent()->transform().SetLocalPosition({30, 0, 2});
  Picture backdrop;
  backdrop.width = 3;
  backdrop.height = 2;
  backdrop.pixels = {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255},
                     {100, 110, 120, 255}, {130, 140, 150, 255}, {160, 170, 180, 255}};
  for (const Picture* under : {static_cast<const Picture*>(nullptr), static_cast<const Picture*>(&backdrop)}) {
    const Picture p = Shot(under);
    const Picture expected = BackdropPicture(camera->backgroundColor, kW, kH, under);
    EXPECT_TRUE(p.pixels == expected.pixels);
  }
}

TEST_F(GlDrawingTest, DrawingLeavesTheHostsOwnContextCurrentOnItsThread) {
  // A window's renderer holds a GL context of its own on the main thread; the 3D drawing must
  // neither take it away nor draw into it. (Kept for the process: ending a context of Mesa's
  // software rasteriser leaves compiled code behind.)
  static ErrorOr<std::unique_ptr<gles::EglContext>> created = gles::EglContext::Create();
  ASSERT_TRUE(created.ok()) << created.error().message();
  static gles::EglContext* host = created->release();
  ASSERT_TRUE(host);
  ASSERT_TRUE(host->MakeCurrent());
  const Picture p = Shot();
  EXPECT_TRUE(host->IsCurrent());
  EXPECT_GT(Fur(p, left, "tobbin"), 0);
}

TEST(NullSceneRendererTest, DrawsTheBackdropAloneAndSaysSoOnce) {
  Engine engine;
  std::vector<std::string> lines;
  Diagnostics::SetSink([&](const std::string& l) { lines.push_back(l); });
  Camera* cam = Object::Create("cam")->AddComponent<Camera>();
  cam->backgroundColor = {0, 1, 0, 1};
  NullSceneRenderer none("no OpenGL ES 3 context");
  EXPECT_FALSE(none.drawsScene());
  Picture p = none.Render(*cam, 8, 4);
  p = none.Render(*cam, 8, 4);
  Diagnostics::SetSink({});
  ASSERT_EQ(p.pixels.size(), 32u);
  EXPECT_EQ(p.pixels[5], (Color32{0, 255, 0, 255}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no OpenGL ES 3 context"), std::string::npos);
  EXPECT_NE(lines[0].find("not drawn"), std::string::npos);
}

}  // namespace
}  // namespace arbook

// Where the figures stand, measured on their vertices as drawn: a figure on a character page
// stands on that page however the page is tilted, the six figures of a cover all stand on the
// cover and inside a portrait view (on the cover and in the list's container), and a figure
// that walked to the side and came to rest after its page was lost is wholly in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/service.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/ar_kit.h"
#include "stage_fixture.h"

namespace arbook::test {
namespace {

using CT = Enums::CharacterType;

struct Extent {
  Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::max()};
  Vector3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
              -std::numeric_limits<float>::max()};
  void Add(Vector3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
};

class StagePlacementTest : public StageFixture {
 protected:
  void SetUp() override { StartBase(); }

  // The sim kit sees `name` tracked, tilted back by `tilt` degrees.
  void SeeTilted(const std::string& name, float tilt) {
    SimArKit::View view;
    view.tiltDegrees = tilt;
    ASSERT_EQ(SimServices().arKit.ReportStatus(name, 3, view), SimArKit::Report::Delivered);
    Step(1);
  }

  // Every vertex of the figure under `holder` as drawn now, in world space.
  static std::vector<Vector3> Vertices(Object* holder) {
    std::vector<Vector3> out;
    for (SkinnedMeshRenderer* r : holder->GetComponentsInChildren<SkinnedMeshRenderer>(true))
      if (const Mesh* mesh = r->mesh())
        for (const MeshPrimitive& p : mesh->primitives)
          for (Vector3 v : r->BakePositions(p)) out.push_back(v);
    return out;
  }

  // The figure lies wholly inside the camera's view.
  static void ExpectInView(Object* holder) {
    SCOPED_TRACE(holder->name);
    const auto vertices = Vertices(holder);
    ASSERT_FALSE(vertices.empty());
    Extent e;
    for (Vector3 v : vertices) e.Add(Camera::main()->WorldToViewportPoint(v));
    EXPECT_GE(e.min.x, 0);
    EXPECT_LE(e.max.x, 1);
    EXPECT_GE(e.min.y, 0);
    EXPECT_LE(e.max.y, 1);
    EXPECT_GT(e.min.z, 0);
  }

  // The figure stands on the printed page `target`: its soles touch the page's plane, and
  // its footprint lies inside the page.
  void ExpectOnPage(Object* holder, const std::string& target) {
    SCOPED_TRACE(holder->name + " on " + target);
    Object* page = Target(target);
    ASSERT_NE(page, nullptr);
    Trackable* trackable = page->GetComponent<Trackable>();
    ASSERT_NE(trackable, nullptr);
    // The page is one unit wide in its own frame (its scale is its printed width).
    const float halfW = 0.5f, halfH = 0.5f * trackable->size().y / trackable->size().x;
    Extent e;
    for (Vector3 v : Vertices(holder)) e.Add(page->transform().InverseTransformPoint(v));
    EXPECT_NEAR(e.min.y, 0, 0.03f) << "the soles are off the page";
    EXPECT_GT(e.max.y, 0.1f) << "the figure does not stand up from the page";
    EXPECT_GE(e.min.x, -halfW);
    EXPECT_LE(e.max.x, halfW);
    EXPECT_GE(e.min.z, -halfH);
    EXPECT_LE(e.max.z, halfH);
  }
};

TEST_F(StagePlacementTest, AFigureOnACharacterPageStandsOnItsPageAtAnyTilt) {
  const struct {
    const char* target;
    CT type;
    CT first;
    float tilt;
  } cases[] = {{"BK01_CHA02", CT::ptPage, CT::pellaSolo, 50},
               {"BK01_CHA02", CT::ptPage, CT::pellaSolo, 0},
               {"BK02_CHA03", CT::vrPage, CT::vesperSolo, 75},
               {"BK03_CHA04", CT::mdPage, CT::mossSolo, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " tilt " + std::to_string(c.tilt));
    OpenStage(c.type, c.target);
    SeeTilted(c.target, c.tilt);
    Step(30);
    ExpectOnPage(Holder(c.first), c.target);
    ExpectInView(Holder(c.first));
    Destroy(stage->object());
    Step(2);
  }
}

TEST_F(StagePlacementTest, TheSixFiguresOfACoverStandOnItAndInsideThePortraitView) {
  for (float tilt : {0.0f, 50.0f}) {
    SCOPED_TRACE("tilt " + std::to_string(tilt));
    OpenStage(CT::cover, "BK01_00");
    SeeTilted("BK01_00", tilt);
    Step(10);
    Object* six = stage->destObj.get();
    ASSERT_NE(six, nullptr);
    ASSERT_EQ(six->childCount(), 6);
    for (const auto& holder : six->children()) {
      ExpectOnPage(holder.get(), "BK01_00");
      ExpectInView(holder.get());
    }
    Destroy(stage->object());
    Step(2);
  }
}

TEST_F(StagePlacementTest, TheSixFiguresOfACoverFromTheListStandInsideTheView) {
  OpenStage(CT::cover);
  Step(10);
  Object* six = stage->destObj.get();
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six->parent(), Data::characterContainer());
  for (const auto& holder : six->children()) ExpectInView(holder.get());
  // Big enough to see: the line-up spans more than half of the view's width.
  Extent e;
  for (const auto& holder : six->children())
    for (Vector3 v : Vertices(holder.get())) e.Add(Camera::main()->WorldToViewportPoint(v));
  EXPECT_GT(e.max.x - e.min.x, 0.5f);
}

TEST_F(StagePlacementTest, AFigureThatWalkedToTheSideRestsInsideTheViewAfterItsPageIsLost) {
  for (float dx : {150.0f, -150.0f}) {
    SCOPED_TRACE(dx);
    OpenStage(CT::ptPage, "BK01_CHA02");
    SeeTilted("BK01_CHA02", 50);
    Step(2);
    const Vector2 base = RectTransformOf(stage->backRect->object())->ScreenRect().center();
    engine->input().SetPointer(base, true);
    Step();
    engine->input().SetPointer(base + Vector2{dx, 0}, true);
    StepSeconds(6);
    ExpectInView(Holder(CT::pellaSolo));
    engine->input().SetPointer(base + Vector2{dx, 0}, false);
    Step();
    See("BK01_CHA02", 0);
    StepSeconds(stage->relocateSec + 0.5f);
    EXPECT_EQ(cell()->object()->parent(), Data::characterContainer());
    ExpectInView(Holder(CT::pellaSolo));
    Destroy(stage->object());
    Step(2);
  }
}

}  // namespace
}  // namespace arbook::test

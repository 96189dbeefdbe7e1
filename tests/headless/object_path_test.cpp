/*
 * Checks how object paths are parsed and matched against a live scene tree. The fixture builds two
 * scenes before each test that uses it, and those tests parse a path, run it through the engine
 * and compare the found object's full location or the number of matches. The parser tests at the
 * end need no engine and look at the error text and the parsed steps directly.
 */
#include <gtest/gtest.h>

#include "object_path.h"
#include "platform/engine/engine.h"

namespace arbook::headless {
namespace {

// Two scenes:
//   Main:  A ─┬─ loginCell ─┬─ panel ── fld_ID (#1)
//             │             └─ fld_ID (#2)
//             ├─ displayCell ─┬─ first
//             │               └─ second
//             ├─ B (inactive) ── fld_ID (#3)
//             └─ loginCell ── fld_ID (#4)
//          B
//   Extra: Z ── B
class ObjectPathTest : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    engine.scenes().Register("Main", [](Scene& s) {
      Object* a = s.CreateRoot("A");
      Object* login = Object::Create("loginCell", a);
      // The layer serves as a tag here, so that objects sharing the name fld_ID can be told apart
      // in results.
      Object::Create("fld_ID", Object::Create("panel", login))->layer = 1;
      Object::Create("fld_ID", login)->layer = 2;
      Object* display = Object::Create("displayCell", a);
      Object::Create("first", display);
      Object::Create("second", display);
      Object* hidden = Object::Create("B", a);
      hidden->SetActive(false);
      Object::Create("fld_ID", hidden)->layer = 3;
      Object::Create("fld_ID", Object::Create("loginCell", a))->layer = 4;
      s.CreateRoot("B");
    });
    engine.scenes().Register("Extra", [](Scene& s) { Object::Create("B", s.CreateRoot("Z")); });
    engine.scenes().LoadScene("Main");
    engine.Step(0.1f);
    engine.scenes().LoadSceneAsync("Extra", LoadSceneMode::Additive);
    // The additive load is asynchronous, so the engine gets six steps to finish it. The check
    // below ends the test early if Z has not appeared by then.
    for (int i = 0; i < 6; ++i) engine.Step(0.1f);
    ASSERT_NE(engine.FindObject("Z"), nullptr);
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
  // parse the test goes on with whatever p holds.
  ObjectPath Path(const std::string& text) {
    ObjectPath p;
    std::string error;
    EXPECT_TRUE(ObjectPath::Parse(text, p, error)) << text << ": " << error;
    return p;
  }
  // Where an object sits: its names from the root, and its layer tag when set.
  static std::string Where(const Object* o) {
    if (!o) return "none";
    std::string s;
    for (const Object* p = o; p; p = p->parent()) s = "/" + p->name + s;
    return o->layer ? s + "@" + std::to_string(o->layer) : s;
  }
};

// A whole subtree comes before the next sibling: //B finds /A/B before the root B. A single slash
// goes down one level, so //loginCell/fld_ID skips the field under panel and gives @2.
TEST_F(ObjectPathTest, FirstMatchIsDepthFirstInHierarchyOrder) {
  struct Case {
    const char* path;
    const char* first;
  } cases[] = {
      {"/A", "/A"},
      {"/B", "/B"},
      {"/A/B", "/A/B"},
      {"//B", "/A/B"},
      {"//loginCell//fld_ID", "/A/loginCell/panel/fld_ID@1"},
      {"//loginCell/fld_ID", "/A/loginCell/fld_ID@2"},
      {"//displayCell/#0", "/A/displayCell/first"},
      {"//displayCell/#1", "/A/displayCell/second"},
      {"/A/#2/fld_ID", "/A/B/fld_ID@3"},
      {"/#1", "/B"},
      {"/Z/B", "/Z/B"},
      {"/B/fld_ID", "none"},
      {"//displayCell/#2", "none"},
      {"/loginCell", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Where(Path(c.path).First(engine)), c.first) << c.path;
}

// Roots share one numbering across scenes, so //#0 counts A but not Z: A, the first loginCell,
// panel, @1, first, @3, @4 and the B under Z make 8.
TEST_F(ObjectPathTest, CountIncludesInactiveObjectsAndCountsEachOnce) {
  struct Case {
    const char* path;
    size_t count;
  } cases[] = {
      {"//fld_ID", 4},  {"//loginCell//fld_ID", 3}, {"//B", 3},         {"//B//fld_ID", 1},
      {"//#0", 8},      {"/A//fld_ID", 4},          {"//A//B", 1},      {"//nothing", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Path(c.path).MatchAll(engine).size(), c.count) << c.path;
}

TEST_F(ObjectPathTest, InactiveMatchesAreReturned) {
  Object* hidden = Path("/A/B/fld_ID").First(engine);
  ASSERT_NE(hidden, nullptr);
  // The field was never deactivated itself; its parent B was.
  EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST(ObjectPathParseTest, RejectsTextThatIsNoPath) {
  for (const char* bad : {"", "A", "/", "//", "/A/", "/A///B", "/#", "/#x", "/#-1", "/#1a"}) {
    ObjectPath p;
    std::string error;
    EXPECT_FALSE(ObjectPath::Parse(bad, p, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(ObjectPathParseTest, NamesKeepBlanksAndSteps) {
  ObjectPath p;
  std::string error;
  ASSERT_TRUE(ObjectPath::Parse("//Dropdown List/#3", p, error)) << error;
  ASSERT_EQ(p.steps().size(), 2u);
  // A double slash sets anyDepth and a single one leaves it false; #3 is stored in index.
  EXPECT_TRUE(p.steps()[0].anyDepth);
  EXPECT_EQ(p.steps()[0].name, "Dropdown List");
  EXPECT_FALSE(p.steps()[1].anyDepth);
  EXPECT_EQ(p.steps()[1].index, 3);
}

}  // namespace
}  // namespace arbook::headless

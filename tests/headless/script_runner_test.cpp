/*
 * Drives a script runner against a small simulated UI scene and checks exit codes, messages, dumps
 * and the frames that pass. The fixture builds the scene on its own engine and steps it once
 * before creating the runner. A test hands script text to Run, then compares the status, the two
 * output streams and what listeners and the probe recorded. Engine time and control state carry
 * over from one Run to the next within a test, so later expectations depend on earlier scripts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/application.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/permissions.h"
#include "platform/services/preferences.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "script_parser.h"
#include "script_runner.h"
#include "ui_hooks.h"

namespace arbook::headless {
namespace {

namespace fs = std::filesystem;

// Records what each frame's input looks like, and does what a test asks at a given time.
class Probe : public Component {
 public:
  const char* Kind() const override { return "Probe"; }
  std::vector<long long> backKeyFrames;
  std::vector<std::vector<Touch>> touches;
  std::vector<bool> listOpen;
  double activateLateAt = 2.0;
  long long quitAtFrame = -1;
  Ref<Object> late;

 protected:
  // Appends one entry per frame to touches and to listOpen, so once a test has cleared a list, an
  // index into it counts the frames since then. backKeyFrames grows just when the key goes down.
  void OnFrame() override {
    Engine& e = *Engine::Current();
    if (e.input().GetKeyDown(KeyCode::Back)) backKeyFrames.push_back(e.frameCount());
    std::vector<Touch> now;
    for (int i = 0; i < e.input().touchCount(); ++i) now.push_back(e.input().GetTouch(i));
    touches.push_back(now);
    listOpen.push_back(e.FindObject("Dropdown List") != nullptr);
    // The margin keeps rounding in the summed frame times from delaying the switch by a frame. The
    // null check covers a late object that is unset or gone.
    if (Object* l = late.get(); l && !l->activeSelf() && e.time() >= activateLateAt - 1e-6) l->SetActive(true);
    if (quitAtFrame >= 0 && e.frameCount() >= quitAtFrame) Application::Quit();
  }
};

// The anchor is the canvas corner, so centres are given in the same numbers as pointer
// coordinates: btn_Ok placed at (540, 960) is hit by tapxy 540 960.
RectTransform* Rect(Object* o, Vector2 centre, Vector2 size) {
  auto* rt = o->AddComponent<RectTransform>();
  rt->Place({0, 0}, centre, size);
  return rt;
}

class ScriptRunnerTest : public ::testing::Test {
 protected:
  fs::path dataDir = fs::temp_directory_path() /
                     ("arbook-runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Engine engine;
  UiHooks ui{engine};
  std::ostringstream out, err;
  // Declared after the engine and the streams it is given, so it is destroyed before them. Some
  // tests replace it with a runner built from other options.
  std::unique_ptr<ScriptRunner> runner;
  Probe* probe = nullptr;
  int clicks = 0;
  std::vector<std::string> endEdits;

  void SetUp() override {
    fs::create_directories(dataDir);
    Preferences::Open((dataDir / "prefs").string());
    // The environment is reached through a static call and outlives a fixture, so a test resets it
    // to defaults whatever the previous one set.
    Application::environment() = AppEnvironment{};
    engine.scenes().Register("Ui", [this](Scene& s) { Build(s); });
    engine.scenes().LoadScene("Ui");
    engine.Step(0.1f);
    ScriptRunner::Options o;
    o.dt = 0.1f;
    o.dataDir = dataDir.string();
    runner = std::make_unique<ScriptRunner>(engine, o, out, err);
  }
  // Preferences keep their store inside dataDir, so they are closed before the directory is
  // deleted.
  void TearDown() override {
    Preferences::Close();
    fs::remove_all(dataDir);
  }

  // Canvas (1080 x 1920)
  //   btn_Ok      centre (540, 960), 200 x 100, Image + Button
  //   btn_Off     a button switched off
  //   txt_Title   "Hello world"
  //   logImg      shows the sprite "logOn"; raw shows the texture "videoTexture"
  //   slide       a slider at 0.25 over x 140..940 at y 400
  //   tog         a toggle, on
  //   fld_ID      an input field
  //   drop        a dropdown with "eng", "kor", "chn" at (540, 1500)
  //   hidden      switched off; late: switched off, switched on by the probe at 2 s
  // Stage         a plain scene object with a probe
  void Build(Scene& s) {
    Object* canvas = s.CreateRoot("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();

    Object* ok = Object::Create("btn_Ok", canvas);
    Rect(ok, {540, 960}, {200, 100});
    ok->AddComponent<Image>();
    ok->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });

    Object* off = Object::Create("btn_Off", canvas);
    Rect(off, {540, 1200}, {200, 100});
    off->AddComponent<Image>();
    off->AddComponent<Button>()->SetInteractable(false);

    Object* title = Object::Create("txt_Title", canvas);
    Rect(title, {540, 1800}, {800, 100});
    Text* titleText = title->AddComponent<Text>();
    titleText->SetText("Hello world");
    titleText->SetRaycastTarget(false);

    Object* log = Object::Create("logImg", canvas);
    Rect(log, {100, 1800}, {64, 64});
    log->AddComponent<Image>()->SetSprite(Sprite::Create(Texture2D::Create(4, 4), "logOn"));
    Object* raw = Object::Create("raw", canvas);
    Rect(raw, {980, 1800}, {64, 64});
    auto tex = Texture2D::Create(4, 4);
    tex->name = "videoTexture";
    raw->AddComponent<RawImage>()->SetTexture(tex);

    Object* slide = Object::Create("slide", canvas);
    Rect(slide, {540, 400}, {800, 40});
    slide->AddComponent<Image>();
    slide->AddComponent<Slider>()->SetValue(0.25f);

    Object* tog = Object::Create("tog", canvas);
    Rect(tog, {540, 600}, {80, 80});
    tog->AddComponent<Image>();
    tog->AddComponent<Toggle>()->SetIsOn(true);

    Object* fld = Object::Create("fld_ID", canvas);
    Rect(fld, {540, 760}, {600, 80});
    fld->AddComponent<Image>();
    auto* field = fld->AddComponent<InputField>();
    field->onEndEdit.AddListener([this](const std::string& t) { endEdits.push_back(t); });

    BuildDropdown(canvas);

    Object::Create("hidden", canvas)->SetActive(false);
    Object* late = Object::Create("late", canvas);
    late->SetActive(false);

    Object* stage = s.CreateRoot("Stage");
    probe = stage->AddComponent<Probe>();
    probe->late = late;
  }

  // Nests Label and Template under drop, then Content, Item and Item Label one inside the other
  // under Template. This depth also feeds the //#0 count in the expectation table.
  void BuildDropdown(Object* canvas) {
    Object* drop = Object::Create("drop", canvas);
    Rect(drop, {540, 1500}, {300, 80});
    drop->AddComponent<Image>();
    auto* dropdown = drop->AddComponent<Dropdown>();
    Object* caption = Object::Create("Label", drop);
    caption->AddComponent<RectTransform>()->Stretch();
    Text* captionText = caption->AddComponent<Text>();
    captionText->SetRaycastTarget(false);

    Object* tmpl = Object::Create("Template", drop);
    auto* tr = tmpl->AddComponent<RectTransform>();
    // Anchored to the middle of the dropdown's lower edge, with its centre 120 below and a height
    // of 240. The list's top therefore meets that edge at 1500 - 40 = 1460, and its bottom is at
    // 1220, still on the canvas.
    tr->Place({0.5f, 0}, {0, -120}, {300, 240});
    tmpl->AddComponent<Image>();
    Object* content = Object::Create("Content", tmpl);
    auto* cr = content->AddComponent<RectTransform>();
    // Content hangs from the template's top edge at full width. With both anchors at y 1 the
    // offsets alone set the height: -80 to 0 is 80, and three options of that height come to the
    // template's 240.
    cr->anchorMin = {0, 1};
    cr->anchorMax = {1, 1};
    cr->pivot = {0.5f, 1};
    cr->offsetMin = {0, -80};
    cr->offsetMax = {0, 0};
    Object* item = Object::Create("Item", content);
    auto* ir = item->AddComponent<RectTransform>();
    ir->anchorMin = {0, 1};
    ir->anchorMax = {1, 1};
    ir->pivot = {0.5f, 1};
    ir->offsetMin = {0, -80};
    ir->offsetMax = {0, 0};
    item->AddComponent<Image>();
    item->AddComponent<Toggle>();
    Object* itemLabel = Object::Create("Item Label", item);
    itemLabel->AddComponent<RectTransform>()->Stretch();
    Text* itemText = itemLabel->AddComponent<Text>();

    dropdown->SetTemplate(tmpl);
    dropdown->SetCaptionText(captionText);
    dropdown->SetItemText(itemText);
    // The order fixes the indexes that select and value use: eng is 0, kor 1 and chn 2.
    dropdown->AddOptions({"eng", "kor", "chn"});
  }

  // Empties both streams first, so a test can compare them whole with what this script alone
  // wrote. A parse error is recorded as a test failure without leaving the function, which still
  // has to return a status.
  int Run(const std::string& script) {
    ScriptParser parser;
    Script parsed;
    std::string error;
    EXPECT_TRUE(parser.Parse(script, parsed, error)) << error;
    out.str("");
    err.str("");
    return runner->Run(parsed);
  }
  template <class T>
  T* Find(const char* name) {
    Object* o = engine.FindObject(name, true);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

TEST_F(ScriptRunnerTest, ObjectExpectationsHoldOrNameThePathAndWhatWasFound) {
  struct Case {
    std::string args;
    std::string found;  // empty: the expectation holds
  } cases[] = {
      {"//btn_Ok exists", ""},
      {"//nothing exists", "//nothing: expected exists, found missing"},
      {"//nothing missing", ""},
      {"//hidden missing", "//hidden: expected missing, found inactive"},
      {"/Canvas/btn_Ok active", ""},
      {"//hidden active", "//hidden: expected active, found inactive"},
      {"//nothing active", "//nothing: expected active, found missing"},
      {"//hidden inactive", ""},
      {"//btn_Ok inactive", "//btn_Ok: expected inactive, found active"},
      {"//btn_Ok interactable", ""},
      {"//btn_Off interactable", "//btn_Off: expected interactable, found noninteractable"},
      {"//txt_Title interactable", "//txt_Title: expected interactable, found no interactable widget"},
      {"//btn_Off noninteractable", ""},
      {"//slide noninteractable", "//slide: expected noninteractable, found interactable"},
      {"//txt_Title text Hello world", ""},
      {"//txt_Title text Hello", "//txt_Title: expected text \"Hello\", found text \"Hello world\""},
      {"//btn_Ok text Ok", "//btn_Ok: expected text \"Ok\", found no text"},
      {"//logImg image logOn", ""},
      {"//raw image videoTexture", ""},
      {"//logImg image logOff", "//logImg: expected image logOff, found image logOn"},
      {"//txt_Title image logOn", "//txt_Title: expected image logOn, found no image"},
      {"//slide value 0.25005", ""},
      {"//slide value 0.3", "//slide: expected value 0.3, found value 0.25"},
      {"//tog value 1", ""},
      {"//tog value 0", "//tog: expected value 0, found value 1"},
      {"//drop value 0", ""},
      {"//txt_Title value 1", "//txt_Title: expected value 1, found no value"},
      {"/Canvas/#0 count 1", ""},
      {"//btn_Ok count 1", ""},
      {"/Canvas//Item count 1", ""},
      {"//#0 count 2", "//#0: expected count 2, found count 6"},
  };
  // In the last row #0 picks objects that come first among their siblings, switched off or not.
  // The six are Canvas, btn_Ok, Label, Content, Item and Item Label, so giving a childless object
  // in Build a child changes the count.
  for (const Case& c : cases) {
    int status = Run("frames 1\nexpect " + c.args + "\n");
    if (c.found.empty()) {
      EXPECT_EQ(status, kExitOk) << c.args << ": " << err.str();
      EXPECT_EQ(err.str(), "") << c.args;
    } else {
      EXPECT_EQ(status, kExitFailed) << c.args;
      EXPECT_EQ(err.str(), "FAIL line 2: " + c.found + "\n") << c.args;
    }
  }
}

TEST_F(ScriptRunnerTest, FileAndPreferenceExpectations) {
  fs::create_directories(dataDir / "drawSave");
  std::ofstream(dataDir / "drawSave" / "a.png", std::ios::binary) << "12345";
  Preferences::SetString("lang", "kor");
  Preferences::SetInt("isMute", 1);
  // Preferences are compared as text, so the integer 1 matches 1 and the string 7 matches 7. The
  // stored type shows in the failure message, where a string is quoted and an integer is not.
  Preferences::SetString("count", "7");
  struct Case {
    std::string args;
    std::string found;
  } cases[] = {
      {"file drawSave/a.png exists", ""},
      {"file drawSave/a.png size 5", ""},
      {"file drawSave/a.png size 6", "file drawSave/a.png: expected size 6, found size 5"},
      {"file drawSave/a.png missing", "file drawSave/a.png: expected missing, found exists"},
      {"file drawSave/b.png missing", ""},
      {"file drawSave/b.png exists", "file drawSave/b.png: expected exists, found missing"},
      {"file drawSave size 0", "file drawSave: expected size 0, found no regular file"},
      {"pref lang kor", ""},
      {"pref lang eng", "pref lang: expected \"eng\", found \"kor\""},
      {"pref isMute 1", ""},
      {"pref isMute 0", "pref isMute: expected \"0\", found 1"},
      {"pref count 7", ""},
      {"pref UsedID x", "pref UsedID: expected \"x\", found no value"},
  };
  for (const Case& c : cases) {
    int status = Run("expect " + c.args + "\n");
    if (c.found.empty()) {
      EXPECT_EQ(status, kExitOk) << c.args << ": " << err.str();
    } else {
      EXPECT_EQ(status, kExitFailed) << c.args;
      EXPECT_EQ(err.str(), "FAIL line 1: " + c.found + "\n") << c.args;
    }
  }
}

TEST_F(ScriptRunnerTest, RequestExpectationsCompareTheCountTheHostReports) {
  std::size_t made = 0;
  ScriptRunner::Options o;
  o.dt = 0.1f;
  o.requestCount = [&made] { return made; };
  runner = std::make_unique<ScriptRunner>(engine, o, out, err);
  EXPECT_EQ(Run("expect requests 0\n"), kExitOk) << err.str();
  made = 3;
  EXPECT_EQ(Run("expect requests 0\n"), kExitFailed);
  EXPECT_EQ(err.str(), "FAIL line 1: requests: expected 0, found 3\n");
  EXPECT_EQ(Run("expect requests 3\n"), kExitOk) << err.str();

  // A host that keeps no record cannot vouch for any count.
  runner = std::make_unique<ScriptRunner>(engine, ScriptRunner::Options{}, out, err);
  EXPECT_EQ(Run("expect requests 0\n"), kExitFailed);
  EXPECT_EQ(err.str(), "FAIL line 1: requests: expected 0, found no record of requests\n");
}

TEST_F(ScriptRunnerTest, UntilGivesUpAfterItsSecondsOfFrameTime) {
  double start = engine.time();
  // One second is ten frames of 0.1 s. Even with the step in SetUp that ends well before the
  // probe's 2 s, so late is still off.
  EXPECT_EQ(Run("until //late active 1\n"), kExitFailed);
  EXPECT_NEAR(engine.time() - start, 1.0, 1e-4);
  EXPECT_EQ(err.str(), "FAIL line 1: //late: expected active within 1 s, found inactive\n");

  // The probe switches it on at 2 s of frame time; waiting up to 5 s sees that and stops.
  EXPECT_EQ(Run("until //late active 5\nexpect //late active\n"), kExitOk) << err.str();
  EXPECT_NEAR(engine.time(), 2.0, 0.1 + 1e-4);
}

// The condition is tested before a frame is run. In the reverse order, a limit of 0 s would step
// once or give up on something already true.
TEST_F(ScriptRunnerTest, UntilThatAlreadyHoldsRunsNoFrame) {
  long long before = engine.frameCount();
  EXPECT_EQ(Run("until //btn_Ok active 0\n"), kExitOk);
  EXPECT_EQ(engine.frameCount(), before);
}

// A wait is rounded up to whole frames of dt: 0.25 s at 0.1 s a frame is 2.5, so three frames run.
// Differences in frameCount are compared because the rows share one engine.
TEST_F(ScriptRunnerTest, FramesAndWaitRunTheFramesTheirTimeNeeds) {
  struct Case {
    std::string line;
    long long frames;
  } cases[] = {{"frames 3", 3}, {"frames 0", 0}, {"wait 1", 10}, {"wait 0.25", 3}, {"wait 0", 0}};
  for (const Case& c : cases) {
    long long before = engine.frameCount();
    EXPECT_EQ(Run(c.line + "\n"), kExitOk) << c.line;
    EXPECT_EQ(engine.frameCount() - before, c.frames) << c.line;
  }
}

// A tap reports whether it could be made, not whether it hit something. The one that misses still
// exits with kExitOk, and the click counter tells whether btn_Ok reacted.
TEST_F(ScriptRunnerTest, TapClicksAButtonAtTheCentreOfItsRectangle) {
  EXPECT_EQ(Run("tap //btn_Ok\n"), kExitOk) << err.str();
  EXPECT_EQ(clicks, 1);
  // Moved past its right edge (width 200): the press lands on nothing.
  EXPECT_EQ(Run("tap //btn_Ok 120 0\n"), kExitOk);
  EXPECT_EQ(clicks, 1);
  // btn_Ok covers x 440 to 640 and y 910 to 1010. The offset (90, -40) gives (630, 920), which is
  // inside, and the press that moves 5 units before its release still counts as a click. These
  // three raise the count from 1 to 4.
  EXPECT_EQ(Run("tap //btn_Ok 90 -40\ntapxy 540 960\npress 500 950\nmove 504 953\nrelease\n"), kExitOk);
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(Run("tap //btn_Off\n"), kExitOk);
  EXPECT_EQ(clicks, 4);
}

TEST_F(ScriptRunnerTest, TapOnSomethingMissingOrWithoutRectangleFails) {
  EXPECT_EQ(Run("tap //nothing\n"), kExitFailed);
  EXPECT_EQ(err.str(), "FAIL line 1: //nothing: not found\n");
  EXPECT_EQ(Run("frames 1\ntap /Stage\n"), kExitFailed);
  EXPECT_EQ(err.str(), "FAIL line 2: /Stage: has no screen rectangle\n");
}

TEST_F(ScriptRunnerTest, BackKeyAndTouchesReachTheNextFrame) {
  long long before = engine.frameCount();
  EXPECT_EQ(Run("key back\nframes 2\n"), kExitOk);
  // The key counts as pressed in the next frame and in no later one, so the second of the two
  // frames adds no entry.
  EXPECT_EQ(probe->backKeyFrames, std::vector<long long>{before + 1});

  probe->touches.clear();
  // Two fingers go from (100, 100) and (200, 200) to (300, 100) and (400, 200) in four steps. The
  // start takes a frame of its own, which makes five; lifting them takes one and frames 1 the
  // last, seven entries in all. After two steps the first finger is halfway, at x 100 + 200 * 2 /
  // 4 = 200.
  EXPECT_EQ(Run("touches 100 100 200 200 300 100 400 200 4\ntouches off\nframes 1\n"), kExitOk);
  ASSERT_EQ(probe->touches.size(), 7u);
  ASSERT_EQ(probe->touches[0].size(), 2u);
  EXPECT_EQ(probe->touches[0][0].position, (Vector2{100, 100}));
  EXPECT_EQ(probe->touches[0][1].position, (Vector2{200, 200}));
  EXPECT_EQ(probe->touches[2][0].position, (Vector2{200, 100}));
  EXPECT_EQ(probe->touches[4][1].position, (Vector2{400, 200}));
  EXPECT_EQ(probe->touches[4][1].phase, TouchPhase::Moved);
  ASSERT_EQ(probe->touches[5].size(), 2u);
  EXPECT_EQ(probe->touches[5][0].phase, TouchPhase::Ended);
  EXPECT_TRUE(probe->touches[6].empty());
}

TEST_F(ScriptRunnerTest, TypeSetsTheFieldsTextAndEndsTheEdit) {
  // One space separates the path from the text and the rest is kept, so the second space becomes
  // part of the value. The same holds for the expected text.
  EXPECT_EQ(Run("type //fld_ID  me@example.com\nexpect //fld_ID text  me@example.com\n"), kExitOk) << err.str();
  EXPECT_EQ(Find<InputField>("fld_ID")->text(), " me@example.com");
  EXPECT_EQ(endEdits, std::vector<std::string>{" me@example.com"});
  EXPECT_EQ(Run("type //txt_Title x\n"), kExitFailed);
  EXPECT_EQ(err.str(), "FAIL line 1: //txt_Title: has no input field\n");
}

TEST_F(ScriptRunnerTest, ToggleAndSlideWorkTheControlsThroughThePointer) {
  std::vector<bool> toggled;
  Find<Toggle>("tog")->onValueChanged.AddListener([&](bool on) { toggled.push_back(on); });
  // The second command asks for a state the control already has, so it must not press again: a
  // press would flip the toggle back on.
  EXPECT_EQ(Run("toggle //tog off\ntoggle //tog off\nexpect //tog value 0\n"), kExitOk) << err.str();
  EXPECT_EQ(toggled, std::vector<bool>{false});

  std::vector<float> values;
  Find<Slider>("slide")->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  EXPECT_EQ(Run("slide //slide 0.75\nexpect //slide value 0.75\n"), kExitOk) << err.str();
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back(), 0.75f, 1e-4);

  Find<Slider>("slide")->SetInteractable(false);
  EXPECT_EQ(Run("slide //slide 0.1\n"), kExitFailed);
  EXPECT_EQ(err.str(), "FAIL line 1: //slide: the slider is noninteractable\n");
}

TEST_F(ScriptRunnerTest, SelectOpensTheListAndTapsTheItem) {
  std::vector<int> chosen;
  Find<Dropdown>("drop")->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  probe->listOpen.clear();
  // The argument is a zero-based index, so 2 picks chn and 3 is already out of range. A path
  // containing a space needs quotes.
  EXPECT_EQ(Run("select //drop 2\nframes 1\nexpect //drop value 2\nexpect \"//Dropdown List\" missing\n"), kExitOk)
      << err.str();
  EXPECT_EQ(chosen, std::vector<int>{2});
  // The list was open while its item was tapped, as the app's list watchers expect.
  EXPECT_NE(std::find(probe->listOpen.begin(), probe->listOpen.end(), true), probe->listOpen.end());
  EXPECT_EQ(Run("select //drop 3\n"), kExitFailed);
  EXPECT_EQ(err.str(), "FAIL line 1: //drop: has no option 3 (3 options)\n");
}

TEST_F(ScriptRunnerTest, DumpPrintsNamesActiveFlagsKindsTextsAndValues) {
  Find<InputField>("fld_ID")->SetText("typed");
  EXPECT_EQ(Run("dump\n"), kExitOk);
  const std::string dump = out.str();
  // The newline in front of a fragment pins the indentation, two spaces for a root and two more
  // for a child; without it a line nested deeper would match too. Fragments are searched one by
  // one, so their order is not checked.
  for (const char* line : {
           "scene Ui\n",
           "\n  Canvas [active] RectTransform Canvas\n",
           "\n    btn_Ok [active] RectTransform Image Button image=none\n",
           "\n    btn_Off [active] RectTransform Image Button image=none noninteractable\n",
           "\n    txt_Title [active] RectTransform Text text=\"Hello world\"\n",
           "\n    logImg [active] RectTransform Image image=logOn\n",
           "\n    slide [active] RectTransform Image Slider image=none value=0.25\n",
           "\n    tog [active] RectTransform Image Toggle image=none value=1\n",
           "\n    fld_ID [active] RectTransform Image InputField text=\"typed\" image=none\n",
           "\n    hidden [inactive (self)]\n",
           "\n  Stage [active] Probe\n",
       })
    EXPECT_NE(dump.find(line), std::string::npos) << line << "in:\n" << dump;

  EXPECT_EQ(Run("dump //drop/Template\n"), kExitOk);
  // rfind with position 0 tests for a prefix, so the printed tree must start at the chosen object,
  // unindented. Template is off by its own flag, though BuildDropdown never switches it off, while
  // Content is off through its parent and lacks the (self).
  EXPECT_EQ(out.str().rfind("Template [inactive (self)] RectTransform Image image=none\n  Content [inactive] RectTransform\n", 0), 0u)
      << out.str();
}

// The probe quits in the third of the 100 frames. The run ends there with kExitOk, and the
// expectation after it, which would fail, is not evaluated.
TEST_F(ScriptRunnerTest, QuitEndsTheRunWithoutReadingFurther) {
  probe->quitAtFrame = engine.frameCount() + 3;
  long long before = engine.frameCount();
  EXPECT_EQ(Run("frames 100\nexpect //nothing exists\n"), kExitOk);
  EXPECT_EQ(out.str(), "quit\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(engine.frameCount() - before, 3);
}

TEST_F(ScriptRunnerTest, NetAndGrantChangeThePlatformFacts) {
  SimServices().permissions.Deny("android.permission.CAMERA");
  EXPECT_EQ(Run("net offline\ngrant android.permission.CAMERA\n"), kExitOk);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_TRUE(Permissions::HasUserAuthorizedPermission("android.permission.CAMERA"));
  EXPECT_EQ(Run("net online\n"), kExitOk);
  EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
}

// The parser accepts target, so the refusal comes from the runner, which checks for handlers
// before it executes the first command. That is why frames 3 has no effect. Such a script gets its
// own status and a message without FAIL.
TEST_F(ScriptRunnerTest, CommandsWithoutAHandlerStopTheScriptBeforeAnyFrame) {
  long long before = engine.frameCount();
  EXPECT_EQ(Run("frames 3\ntarget BK01_01 2\n"), kExitBadScript);
  EXPECT_EQ(err.str(), "line 2: target: not available yet\n");
  EXPECT_EQ(engine.frameCount(), before);

  std::vector<std::string> seen;
  // The handler finds its arguments split into words and numbers. A false result from Frame means
  // the run is ending, and the handler has to pass that on as Quit.
  runner->AddCommand("target", [&](ScriptRunner& r, const Command& c) {
    seen.push_back(c.words[0] + "=" + std::to_string(static_cast<int>(c.numbers[0])));
    return r.Frame() ? CommandResult::Ok() : CommandResult::Quit();
  });
  EXPECT_EQ(Run("frames 3\ntarget BK01_01 2\n"), kExitOk);
  EXPECT_EQ(seen, std::vector<std::string>{"BK01_01=2"});
  // Three frames come from the script and one from the handler. The refused script added none, so
  // the count taken at the top is still the right base.
  EXPECT_EQ(engine.frameCount(), before + 4);
}

// While backgroundBusy returns true the runner spaces frames by at least dt of real time;
// otherwise it does not wait. So the first half of the test has a lower bound on elapsed time and
// the second an upper one.
TEST_F(ScriptRunnerTest, FramesKeepPaceWithTheWallClockOnlyWhileTheBackgroundIsBusy) {
  using Clock = std::chrono::steady_clock;
  bool busy = true;
  ScriptRunner::Options o;
  o.dt = 0.02f;
  o.backgroundBusy = [&] { return busy; };
  ScriptRunner paced(engine, o, out, err);
  auto start = Clock::now();
  ASSERT_TRUE(paced.Frames(11));
  // Ten gaps of at least one dt between eleven frames.
  EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 10 * 0.02 - 1e-3);

  busy = false;
  start = Clock::now();
  ASSERT_TRUE(paced.Frames(11));
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10 * 0.02);
}

}  // namespace
}  // namespace arbook::headless

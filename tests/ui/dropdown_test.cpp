/*
 * Opens, uses and closes a dropdown, and checks the list it makes, the chosen value, the caption
 * and the change events. The fixture builds an inactive template with a single item; opening puts
 * an active copy named "Dropdown List" under the dropdown, with one item per option. A watcher
 * component on the template is copied along and writes to a shared log, which shows when each list
 * starts and when it is destroyed. A list is closed by choosing an item, pressing elsewhere or
 * calling Hide, and its destruction waits for the end of the frame.
 */
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui_support.h"

namespace arbook::testing {
namespace {

// Sits on the option-list template, so a copy of it lives in every open list; it says on which
// object it started and when it went.
class ListWatcher : public Component {
 public:
  explicit ListWatcher(EventLog* log) : log_(log) {}
  // Hands the same log pointer to the copy, so the watchers of successive lists write to one log
  // in the order things happen.
  bool CloneTo(Object& target) const override {
    target.AddComponent<ListWatcher>(log_);
    return true;
  }

 protected:
  // The template is inactive and logs no start of its own, so each "start" line stands for one
  // opened list.
  void OnCreate() override { log_->Add("start " + object()->name); }
  void OnDestroy() override { log_->Add("end " + object()->name); }

 private:
  // Not owned; the log has to outlive each watcher, including those destroyed at engine shutdown.
  EventLog* log_;
};

// The log outlives the engine, whose shutdown still destroys lists.
struct LogHolder {
  EventLog log;
};

// LogHolder must stay the first base: bases are destroyed in reverse order, so the log goes only
// after EngineFixture has. As a member of this class it would go before the fixture.
class DropdownTest : public LogHolder, public EngineFixture {
 protected:
  Object* dropObj = AddBox("langDrop", 100, 1000, 300, 60);
  Dropdown* drop = nullptr;
  Text* caption = nullptr;
  Object* content = nullptr;
  Image* itemImage = nullptr;
  std::vector<int> changes;

  DropdownTest() {
    dropObj->AddComponent<Image>();
    caption = AddFill("Label", dropObj)->AddComponent<Text>();
    // The list opens below the dropdown, 300 tall; its content holds one 50-pixel item 10
    // pixels below the content's top.
    Object* tmpl = AddRect("Template", {0, 0}, {1, 0}, {0, -300}, {0, 0}, dropObj);
    tmpl->SetActive(false);  // as a template is kept; nothing in it starts
    tmpl->AddComponent<Image>();
    tmpl->AddComponent<ListWatcher>(&log);
    Object* viewport = AddFill("Viewport", tmpl);
    // 70 tall, hanging from the viewport's top. The item is centred in it with 25 pixels either
    // way, so it covers 10 to 60 below the top and leaves 10 at the bottom.
    content = AddRect("Content", {0, 1}, {1, 1}, {0, -70}, {0, 0}, viewport);
    RectTransformOf(content)->pivot = {0.5f, 1};
    Object* item = AddRect("Item", {0, 0.5f}, {1, 0.5f}, {0, -25}, {0, 25}, content);
    item->AddComponent<Image>();
    auto* check = AddFill("Item Checkmark", item)->AddComponent<Image>();
    auto* label = AddFill("Item Label", item)->AddComponent<Text>();
    // Only kept here and not given to the dropdown, so the tests use text-only items unless they
    // call SetItemImage themselves.
    itemImage = AddBox("Item Image", 0, 0, 40, 40, item)->AddComponent<Image>();
    item->AddComponent<Toggle>()->SetGraphic(check);

    drop = dropObj->AddComponent<Dropdown>();
    drop->SetTemplate(tmpl);
    drop->SetCaptionText(caption);
    drop->SetItemText(label);
    drop->AddOptions({"eng", "kor", "chn"});
    drop->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
  }
  // Looks the list up by name on each call and gives null when none is open, so it also serves to
  // check that a list has gone.
  Object* List() { return engine.FindObject("Dropdown List"); }
};

TEST_F(DropdownTest, OpeningMakesTheListWithOneItemPerOption) {
  EXPECT_EQ(caption->text(), "eng");
  Tap(dropObj);
  Object* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(drop->IsExpanded());
  EXPECT_EQ(list->parent(), dropObj);
  EXPECT_EQ(log.lines, (Lines{"start Dropdown List"}));
  auto items = drop->items();
  ASSERT_EQ(items.size(), 3u);
  const char* texts[] = {"eng", "kor", "chn"};
  // The content's top is the list's top, 1000 - 0 on screen; item i's top lies 10 + 50 i below.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Object* item = items[i]->object();
    EXPECT_TRUE(item->activeInHierarchy());
    EXPECT_EQ(item->Find("Item Label")->GetComponent<Text>()->text(), texts[i]);
    EXPECT_EQ(items[i]->isOn(), i == 0);
    Rect r = RectTransformOf(item)->ScreenRect();
    EXPECT_NEAR(r.yMax(), 1000 - 10 - 50 * i, 1e-3);
    EXPECT_NEAR(r.height, 50, 1e-3);
  }
  // content belongs to the template, not to the open list: three items need more than 70 pixels,
  // so a dropdown that resized the original would be noticed here.
  EXPECT_NEAR(RectTransformOf(content)->rect().height, 70, 1e-3) << "the template is untouched";
  // Toggles in the list: the three items plus the template's own item, kept inactive.
  EXPECT_EQ(list->GetComponentsInChildren<Toggle>().size(), 3u);
  EXPECT_EQ(list->GetComponentsInChildren<Toggle>(true).size(), 4u);
}

TEST_F(DropdownTest, ChoosingAnItemSetsTheValueOnceAndCloses) {
  Tap(dropObj);
  // The item is looked up before the tap, since the choice closes the list that holds it.
  Object* third = drop->items().at(2)->object();
  Tap(third);
  EXPECT_EQ(drop->value(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(caption->text(), "chn");
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(engine.FindObject("Blocker"), nullptr);
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_EQ(log.lines, (Lines{"start Dropdown List", "end Dropdown List"}));
}

TEST_F(DropdownTest, ChoosingTheCurrentItemChangesNothing) {
  // Item 1 is already on when the list opens, and a click would flip an ordinary toggle off. Here
  // the tap must leave the value at 1, stay silent and still close the list.
  drop->SetValueWithoutNotify(1);
  Tap(dropObj);
  EXPECT_TRUE(drop->items().at(1)->isOn());
  Tap(drop->items().at(1)->object());
  EXPECT_EQ(drop->value(), 1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(List(), nullptr);
}

TEST_F(DropdownTest, PressingOutsideClosesWithoutAChoice) {
  Tap(dropObj);
  ASSERT_NE(List(), nullptr);
  // The point is clear of the dropdown, which spans x 100..400, and of the list, which spans y
  // 700..1000.
  Tap({900, 200});
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(engine.FindObject("Blocker"), nullptr);
  EXPECT_TRUE(changes.empty());
  // Opened again, it is a fresh list.
  Tap(dropObj);
  EXPECT_NE(List(), nullptr);
  EXPECT_EQ(log.lines, (Lines{"start Dropdown List", "end Dropdown List", "start Dropdown List"}));
}

TEST_F(DropdownTest, HideDestroysTheListAtTheEndOfTheFrame) {
  drop->Show();
  Object* list = List();
  ASSERT_NE(list, nullptr);
  // A weak handle that turns false once the object is destroyed; the raw pointer could not be
  // tested after that.
  Ref<Object> ref(list);
  drop->Hide();
  // The dropdown counts as closed at once, although the list object lives on until the Step below.
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_TRUE(ref);  // still there until the frame ends
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(DropdownTest, NonInteractableDoesNotOpen) {
  drop->SetInteractable(false);
  Tap(dropObj);
  EXPECT_EQ(List(), nullptr);
}

TEST_F(DropdownTest, OptionImagesShowInTheItemsAndTheCaption) {
  auto flag = Texture2D::Create(2, 2);
  // The name is given to the texture and not to the sprite, so the pictureName() checks show that
  // it is read through to the texture.
  flag->name = "langKorOff";
  auto* captionImage = AddBox("Flag", 0, 0, 40, 40, dropObj)->AddComponent<Image>();
  drop->SetItemImage(itemImage);
  drop->SetCaptionImage(captionImage);
  drop->SetOptions({{"eng", nullptr}, {"kor", Sprite::Create(flag)}});
  // The current option, 0, has no sprite, so its caption image is hidden instead of drawn empty;
  // the first item's image below follows the same rule.
  EXPECT_FALSE(captionImage->enabled());
  drop->SetValue(1);
  EXPECT_EQ(captionImage->pictureName(), "langKorOff");
  EXPECT_TRUE(captionImage->enabled());
  Tap(dropObj);
  auto items = drop->items();
  ASSERT_EQ(items.size(), 2u);
  Image* first = items[0]->object()->Find("Item Image")->GetComponent<Image>();
  Image* second = items[1]->object()->Find("Item Image")->GetComponent<Image>();
  EXPECT_FALSE(first->enabled());
  EXPECT_TRUE(second->enabled());
  EXPECT_EQ(second->pictureName(), "langKorOff");
}

TEST_F(DropdownTest, SetValueClampsAndShows) {
  // Valid indices are 0..2, so 7 becomes 2 and -1 becomes 0. Each call changes the value, so each
  // fires once, with the clamped index.
  drop->SetValue(7);
  EXPECT_EQ(drop->value(), 2);
  EXPECT_EQ(caption->text(), "chn");
  drop->SetValue(-1);
  EXPECT_EQ(drop->value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace arbook::testing

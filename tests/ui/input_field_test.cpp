/*
 * Drives an input field by taps and direct calls against the simulated on-screen keyboard, and
 * checks its text, focus and notifications. The fixture builds the field with a separate text and
 * placeholder, and its two listeners append what they receive to lists the tests compare. Tests
 * that type do so only after focus is gained, since inserted text is dropped without it.
 */
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace arbook::testing {
namespace {

class InputFieldTest : public EngineFixture {
 protected:
  Object* obj = AddBox("fld_PW", 100, 400, 600, 80);
  InputField* field = nullptr;
  Text* shown = nullptr;
  Text* placeholder = nullptr;
  // Spans y 1000 to 1200, clear of the field's 400 to 480, so a tap here cannot land on the field.
  Object* elsewhere = AddBox("panel", 100, 1000, 600, 200);
  std::vector<std::string> changes, ends;

  InputFieldTest() {
    obj->AddComponent<Image>();
    placeholder = AddFill("Placeholder", obj)->AddComponent<Text>();
    placeholder->SetText("Password");
    shown = AddFill("Text", obj)->AddComponent<Text>();
    field = obj->AddComponent<InputField>();
    field->SetTextComponent(shown);
    field->SetPlaceholder(placeholder);
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    elsewhere->AddComponent<Image>();
  }
};

TEST_F(InputFieldTest, PasswordIsShownMaskedPerCharacter) {
  field->SetContentType(InputContentType::Password);
  // Four characters but six bytes in UTF-8, so four asterisks show that the mask counts
  // characters, not bytes.
  field->SetText("pa가s");
  EXPECT_EQ(field->text(), "pa가s");
  EXPECT_EQ(shown->text(), "****");
  EXPECT_FALSE(placeholder->enabled());
  field->SetContentType(InputContentType::Standard);
  EXPECT_EQ(shown->text(), "pa가s");
  field->SetText("");
  EXPECT_TRUE(placeholder->enabled());
}

TEST_F(InputFieldTest, CharacterLimitCutsByCharacters) {
  struct Case {
    int limit;
    std::string typed, kept;
  };
  // The Korean row keeps three characters, which are nine bytes. A limit of 0 means unlimited. The
  // line break is dropped before the limit is counted: counting it would leave "abc" instead of
  // "abcd".
  const Case cases[] = {
      {5, "abcdefg", "abcde"},
      {3, "가나다라", "가나다"},
      {0, "no limit at all", "no limit at all"},
      {4, "ab\ncd", "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptied before the limit changes, so the previous row's text is not there to be cut. The
    // list is cleared after both calls, leaving only what SetText reports.
    field->SetTextWithoutNotify("");
    field->SetCharacterLimit(c.limit);
    changes.clear();
    field->SetText(c.typed);
    EXPECT_EQ(field->text(), c.kept);
    // One notification per SetText, carrying the text already cut.
    EXPECT_EQ(changes, (std::vector<std::string>{c.kept}));
  }
}

TEST_F(InputFieldTest, LoweringTheLimitCutsTheText) {
  field->SetText("abcdef");
  field->SetCharacterLimit(2);
  EXPECT_EQ(field->text(), "ab");
  // The cut made by a lower limit is reported like any other change.
  EXPECT_EQ(changes, (std::vector<std::string>{"abcdef", "ab"}));
}

TEST_F(InputFieldTest, PressingSelectsAndOpensTheKeyboardPressingElsewhereEndsTheEdit) {
  EXPECT_FALSE(SimServices().keyboard.visible());
  Tap(obj);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(events.selected(), field);
  EXPECT_TRUE(SimServices().keyboard.visible());
  EXPECT_EQ(SimServices().keyboard.target(), field);
  EXPECT_GT(SimServices().keyboard.height(), 0);
  field->InsertText("ab");
  field->InsertText("c");
  // Removes the last character: "abc" becomes "ab", which is also what the end of the edit reports
  // below.
  field->DeleteBackward();
  EXPECT_EQ(field->text(), "ab");
  Tap(elsewhere);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(events.selected(), nullptr);
  EXPECT_FALSE(SimServices().keyboard.visible());
  EXPECT_EQ(SimServices().keyboard.height(), 0);
  EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
  // Typing without the focus goes nowhere.
  field->InsertText("zz");
  EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFieldTest, MovingToAnotherFieldEndsTheFirstEdit) {
  Object* other = AddBox("fld_ID", 100, 600, 600, 80);
  other->AddComponent<Image>();
  auto* second = other->AddComponent<InputField>();
  Tap(obj);
  Tap(other);
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(second->isFocused());
  // The first field's ending must not close the keyboard that the second now owns.
  EXPECT_EQ(SimServices().keyboard.target(), second);
  EXPECT_TRUE(SimServices().keyboard.visible());
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, NonInteractableFieldIsNotSelected) {
  field->SetInteractable(false);
  Tap(obj);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SimServices().keyboard.visible());
  // Activation from code is refused too, not just the tap.
  field->ActivateInputField();
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, FieldMadeNonInteractableOrInactiveWhileFocusedEndsTheEdit) {
  field->ActivateInputField();
  EXPECT_TRUE(field->isFocused());
  // Ends the edit at once, whereas the deactivation below is checked after a step.
  field->SetInteractable(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SimServices().keyboard.visible());
  field->SetInteractable(true);
  field->ActivateInputField();
  obj->SetActive(false);
  Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SimServices().keyboard.visible());
  // One end for each of the two edits.
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, DestroyedFieldClosesTheKeyboardQuietly) {
  field->ActivateInputField();
  engine.Destroy(obj);
  Step();
  EXPECT_FALSE(SimServices().keyboard.visible());
  EXPECT_EQ(events.selected(), nullptr);
  // Unlike deactivation, destruction closes the keyboard without reporting an end.
  EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, KeyboardHeightGivesTheVisibleFrame) {
  // A height set while the keyboard is hidden takes nothing from the frame. Once it is shown, 1920
  // - 700 leaves 1220.
  SimServices().keyboard.SetHeight(700);
  EXPECT_EQ(SimServices().keyboard.VisibleFrameHeight(1920), 1920);
  field->ActivateInputField();
  EXPECT_EQ(SimServices().keyboard.VisibleFrameHeight(1920), 1220);
  // Withdrawing support hides a keyboard that is already open and gives the full height back.
  SimServices().keyboard.SetSupported(false);
  EXPECT_FALSE(SimServices().keyboard.visible());
  EXPECT_EQ(SimServices().keyboard.VisibleFrameHeight(1920), 1920);
}

}  // namespace
}  // namespace arbook::testing

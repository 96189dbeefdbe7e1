/*
 * Reads widget state for checks and dumps, and plays a user's input on widgets for the script
 * commands. The reads try component types in a fixed order and give the first one's state. The
 * actions get their widget through WidgetOn, which also writes the failure, then drive the
 * runner's pointer over several frames, except typing, which calls the field directly. Frames run
 * app code that may destroy a widget, so the pointer-driven actions hold a Ref across them and
 * check the outcome at the end.
 */
#include "widget_access.h"

#include <cmath>

#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/engine/object.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/services/trackable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "script_parser.h"
#include "script_runner.h"

namespace arbook::headless {

namespace {

// Pointer down in one frame and up in the next, as a finger taps.
CommandResult TapAt(ScriptRunner& r, Vector2 at) {
  r.SetPointer(at, true);
  if (!r.Frame()) return CommandResult::Quit();
  r.SetPointer(at, false);
  if (!r.Frame()) return CommandResult::Quit();
  return CommandResult::Ok();
}

std::optional<Vector2> CentreOf(Object* obj) {
  RectTransform* rect = RectTransformOf(obj);
  if (!rect) return std::nullopt;
  return rect->ScreenRect().center();
}

// failure is written only when null is returned, so callers can hand it on as it is.
template <class W>
W* WidgetOn(Object* obj, const std::string& path, const char* what, CommandResult& failure) {
  W* w = obj->GetComponent<W>();
  if (!w) {
    failure = CommandResult::Fail(path + ": has no " + what);
    return nullptr;
  }
  if (!w->IsInteractable()) {
    // On an inactive object the message says so, since the widget's own switch may well be on.
    failure = CommandResult::Fail(path + ": the " + what + " is " +
                                  (obj->activeInHierarchy() ? "noninteractable" : "inactive"));
    return nullptr;
  }
  return w;
}

}  // namespace

std::optional<std::string> ReadText(const Object* obj) {
  // The field comes first, so an object with both components gives the field's text.
  if (auto* field = obj->GetComponent<InputField>()) return field->text();
  if (auto* text = obj->GetComponent<Text>()) return text->text();
  return std::nullopt;
}

std::optional<std::string> ReadImage(const Object* obj) {
  if (auto* image = obj->GetComponent<Image>()) return image->pictureName();
  if (auto* raw = obj->GetComponent<RawImage>()) return raw->pictureName();
  return std::nullopt;
}

std::optional<double> ReadValue(const Object* obj) {
  if (auto* slider = obj->GetComponent<Slider>()) return slider->value();
  if (auto* toggle = obj->GetComponent<Toggle>()) return toggle->isOn() ? 1.0 : 0.0;
  if (auto* dropdown = obj->GetComponent<Dropdown>()) return dropdown->value();
  // The status is given as its enum number, so scripts compare it like any other value.
  if (auto* trackable = obj->GetComponent<Trackable>()) return static_cast<int>(trackable->status());
  return std::nullopt;
}

std::optional<bool> ReadInteractable(const Object* obj) {
  // The control's own switch: whether the object is shown is the business of active/inactive.
  if (auto* s = obj->GetComponent<Selectable>()) return s->interactable() && s->enabled();
  return std::nullopt;
}

CommandResult TypeText(ScriptRunner& r, Object* obj, const std::string& path, const std::string& text) {
  CommandResult failure;
  auto* field = WidgetOn<InputField>(obj, path, "input field", failure);
  if (!field) return failure;
  // Focus, type, and leave the field, so the app hears onValueChanged and onEndEdit as when a
  // user types and closes the keyboard.
  field->ActivateInputField();
  field->SetText(text);
  Ref<InputField> still(field);
  if (InputField* f = still.get()) f->DeactivateInputField();
  return r.Frame() ? CommandResult::Ok() : CommandResult::Quit();
}

CommandResult SelectOption(ScriptRunner& r, Object* obj, const std::string& path, int index) {
  CommandResult failure;
  auto* dropdown = WidgetOn<Dropdown>(obj, path, "dropdown", failure);
  if (!dropdown) return failure;
  const int count = static_cast<int>(dropdown->options().size());
  // Tested before any tap, so an index past the end fails without touching the list.
  if (index >= count)
    return CommandResult::Fail(path + ": has no option " + std::to_string(index) + " (" + std::to_string(count) +
                               " options)");
  Ref<Dropdown> handle(dropdown);
  // Open the list with a tap, as the app's list-open handlers expect, then tap the item.
  if (!dropdown->IsExpanded()) {
    auto centre = CentreOf(obj);
    if (!centre) return CommandResult::Fail(path + ": has no screen rectangle");
    CommandResult tap = TapAt(r, *centre);
    if (tap.status != CommandResult::Status::Ok) return tap;
  }
  // The old pointer may dangle after the tap's frames, so it is taken from the Ref again.
  dropdown = handle.get();
  if (!dropdown) return CommandResult::Fail(path + ": the dropdown went away while opening");
  auto items = dropdown->items();
  // The tap may not have opened the list, or the list may hold fewer items than options, so both
  // are tested before items[index] is used.
  if (!dropdown->IsExpanded() || index >= static_cast<int>(items.size()))
    return CommandResult::Fail(path + ": tapping it did not open its list");
  auto itemCentre = CentreOf(items[index]->object());
  if (!itemCentre) return CommandResult::Fail(path + ": item " + std::to_string(index) + " has no screen rectangle");
  CommandResult tap = TapAt(r, *itemCentre);
  if (tap.status != CommandResult::Status::Ok) return tap;
  dropdown = handle.get();
  // A dropdown that is gone after the choice counts as success; only one still there can show a
  // wrong value.
  if (dropdown && dropdown->value() != index)
    return CommandResult::Fail(path + ": choosing option " + std::to_string(index) + " left value " +
                               std::to_string(dropdown->value()));
  return CommandResult::Ok();
}

CommandResult SetToggle(ScriptRunner& r, Object* obj, const std::string& path, bool on) {
  CommandResult failure;
  auto* toggle = WidgetOn<Toggle>(obj, path, "toggle", failure);
  if (!toggle) return failure;
  // A toggle already in the wanted state gets no tap, which would flip it, and no frame runs.
  if (toggle->isOn() == on) return CommandResult::Ok();
  auto centre = CentreOf(obj);
  if (!centre) return CommandResult::Fail(path + ": has no screen rectangle");
  Ref<Toggle> handle(toggle);
  CommandResult tap = TapAt(r, *centre);
  if (tap.status != CommandResult::Status::Ok) return tap;
  if (Toggle* t = handle.get(); t && t->isOn() != on)
    return CommandResult::Fail(path + ": tapping it left it " + (on ? "off" : "on"));
  return CommandResult::Ok();
}

CommandResult Slide(ScriptRunner& r, Object* obj, const std::string& path, double value) {
  CommandResult failure;
  auto* slider = WidgetOn<Slider>(obj, path, "slider", failure);
  if (!slider) return failure;
  // Puts the bounds in order even when minValue is the larger one, which the clamp below needs.
  float lo = std::fmin(slider->minValue(), slider->maxValue());
  float hi = std::fmax(slider->minValue(), slider->maxValue());
  // On a slider from 0 to 10, 12 becomes 10, and 2.6 becomes 3 if it holds whole numbers. The
  // check at the end compares with this adjusted value, not with the script's.
  float wanted = std::fmin(std::fmax(static_cast<float>(value), lo), hi);
  if (slider->wholeNumbers()) wanted = std::round(wanted);
  Vector2 from = slider->ScreenPointForValue(slider->value());
  Vector2 to = slider->ScreenPointForValue(wanted);
  Ref<Slider> handle(slider);
  // Grab the handle where it is, drag it to the value's point, let go: the app hears the
  // press, the drag and the release.
  r.SetPointer(from, true);
  if (!r.Frame()) return CommandResult::Quit();
  r.SetPointer(to, true);
  if (!r.Frame()) return CommandResult::Quit();
  r.SetPointer(to, false);
  if (!r.Frame()) return CommandResult::Quit();
  slider = handle.get();
  // With the slider gone there is no value left to check, so the slide counts as done.
  if (!slider) return CommandResult::Ok();
  // Allows a thousandth of the range, as a screen point may not map back to the exact value: 0.1
  // for a range of 100. The floor of 0.0001 takes over for ranges below 0.1.
  const float tolerance = std::fmax(1e-4f, (hi - lo) * 1e-3f);
  if (std::fabs(slider->value() - wanted) > tolerance)
    return CommandResult::Fail(path + ": sliding to " + FormatNumber(wanted) + " left value " +
                               FormatNumber(slider->value()));
  return CommandResult::Ok();
}

}  // namespace arbook::headless

#pragma once
// What the driver reads from and does to the UI widgets on an object: its text, picture,
// value and interactability, and the user's input on input fields, dropdowns, toggles and
// sliders. Reads give nothing when the object has no such widget.
#include <optional>
#include <string>

namespace arbook {
class Object;
}

namespace arbook::headless {

class ScriptRunner;
struct CommandResult;

// A Text's text, else an InputField's text.
std::optional<std::string> ReadText(const Object* obj);
// The name of the picture an Image or RawImage shows ("" when it shows none).
std::optional<std::string> ReadImage(const Object* obj);
// A Slider's value, a Toggle's 0 or 1, a Dropdown's index, an AR target's status as the kit
// last reported it.
std::optional<double> ReadValue(const Object* obj);
// Whether the object's selectable widget (button, toggle, slider, dropdown, input field)
// accepts input.
std::optional<bool> ReadInteractable(const Object* obj);

// The user's input, carried out over frames where the widget expects pointer events. Each
// fails with a message naming `path` when the object has no such widget or it refuses input.
CommandResult TypeText(ScriptRunner& runner, Object* obj, const std::string& path, const std::string& text);
CommandResult SelectOption(ScriptRunner& runner, Object* obj, const std::string& path, int index);
CommandResult SetToggle(ScriptRunner& runner, Object* obj, const std::string& path, bool on);
CommandResult Slide(ScriptRunner& runner, Object* obj, const std::string& path, double value);

}  // namespace arbook::headless

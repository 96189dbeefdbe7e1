#pragma once
// Controller: the base of the screen controllers. At the screen's first frame it gives every
// visible text the app's text colour and binds every visible button whose name contains "btn_"
// to the operation named by the rest of the name ("btn_Scan" -> "Scan"). Each controller lists
// its operations in a table; a name the table lacks binds a click that does nothing.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/button.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"

namespace arbook {

class Controller : public Component {
 public:
  // The colour of every text of the app's screens and popups.
  static constexpr Color32 kTextColor{89, 37, 2, 255};

  const char* Kind() const override { return "Controller"; }

  // The buttons found under the screen at its first frame.
  std::vector<Ref<Button>> btns;

  // Runs the operation of that name now; false when the controller has none.
  bool CallAction(std::string_view name);
  bool HasAction(std::string_view name) const;

  // The operation name a button's object name binds to: every "btn_" removed; empty when the
  // name holds no "btn_" (such a button is not bound).
  static std::string ActionNameFor(std::string_view objectName);

 protected:
  // Subclasses list their operations here, usually in their constructor.
  void AddAction(std::string name, std::function<void()> op);

  // The base first-frame step. Subclasses that extend it run it as part of theirs.
  void OnFirstFrame() override;

 private:
  std::map<std::string, std::function<void()>, std::less<>> actions_;
};

}  // namespace arbook

#include "shell/controller.h"

#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace arbook {

bool Controller::CallAction(std::string_view name) {
  auto it = actions_.find(name);
  if (it == actions_.end() || !it->second) return false;
  // The operation may switch screens and so destroy this controller; the copy keeps the
  // callable alive while it runs.
  auto op = it->second;
  op();
  return true;
}

bool Controller::HasAction(std::string_view name) const { return actions_.find(name) != actions_.end(); }

std::string Controller::ActionNameFor(std::string_view objectName) {
  constexpr std::string_view marker = "btn_";
  if (objectName.find(marker) == std::string_view::npos) return {};
  std::string out;
  std::size_t pos = 0;
  while (pos < objectName.size()) {
    std::size_t hit = objectName.find(marker, pos);
    if (hit == std::string_view::npos) {
      out.append(objectName.substr(pos));
      break;
    }
    out.append(objectName.substr(pos, hit - pos));
    pos = hit + marker.size();
  }
  return out;
}

void Controller::AddAction(std::string name, std::function<void()> op) { actions_[std::move(name)] = std::move(op); }

void Controller::OnFirstFrame() {
  // The screens' one text colour; each text keeps its own opacity (an input field's hint is
  // drawn fainter than what is typed).
  for (Text* t : object()->GetComponentsInChildren<Text>()) {
    Color c = Color::From32(kTextColor);
    c.a = t->color().a;
    t->SetColor(c);
  }

  btns.clear();
  for (Button* b : object()->GetComponentsInChildren<Button>()) btns.emplace_back(b);

  Ref<Controller> self(this);
  for (const Ref<Button>& ref : btns) {
    Button* b = ref.get();
    std::string action = ActionNameFor(b->object()->name);
    if (action.empty()) continue;
    // Deferred to the next frame's delayed calls, so a click never switches screens in the
    // middle of the event pass; dropped when the screen is gone by then.
    b->onClick.AddListener([self, action] {
      if (Controller* c = self.get()) c->Invoke([self, action] {
        if (Controller* live = self.get()) live->CallAction(action);
      });
    });
  }
}

}  // namespace arbook

#pragma once
// Event<Args...>: a list of listeners a widget calls when something happens (a click, a new
// value). Invoke runs the listeners present when it starts, in the order they were added:
// a listener added during Invoke runs from the next Invoke on, and one removed during Invoke
// does not run any more. Invoke keeps the listener list alive by itself, so a listener may
// destroy the widget (and with it the event) without harm. A listener that throws is reported
// and the others still run.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/diagnostics.h"

namespace arbook {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  // Listeners belong to the widget that holds the event; a copied widget starts without them.
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }

  ListenerId AddListener(Listener fn) {
    if (!fn) return 0;
    auto entry = std::make_shared<Entry>();
    entry->id = state_->nextId++;
    entry->fn = std::move(fn);
    state_->entries.push_back(entry);
    return entry->id;
  }
  void RemoveListener(ListenerId id) {
    auto& list = state_->entries;
    for (auto it = list.begin(); it != list.end(); ++it)
      if ((*it)->id == id) {
        (*it)->removed = true;
        list.erase(it);
        return;
      }
  }
  void RemoveAllListeners() {
    for (auto& e : state_->entries) e->removed = true;
    state_->entries.clear();
  }
  int listenerCount() const { return static_cast<int>(state_->entries.size()); }

  void Invoke(Args... args) const {
    std::shared_ptr<State> keep = state_;
    const std::vector<std::shared_ptr<Entry>> snapshot = keep->entries;
    for (const auto& e : snapshot) {
      if (e->removed) continue;
      try {
        e->fn(args...);
      } catch (const std::exception& ex) {
        Diagnostics::Report(std::string("event listener failed: ") + ex.what());
      } catch (...) {
        Diagnostics::Report("event listener failed");
      }
    }
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener fn;
    bool removed = false;
  };
  struct State {
    ListenerId nextId = 1;
    std::vector<std::shared_ptr<Entry>> entries;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace arbook

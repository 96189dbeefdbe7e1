/*
 * Hands out slot-and-generation ids and takes them back. Released slots wait on a free list, which
 * Register() empties before it grows the table. Raising the generation on release keeps an old id
 * from matching the slot's next owner.
 */
#include "platform/engine/handle.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace arbook {
namespace {

std::thread::id MainThread() {
  // The first call fixes the id, even one from a static constructor that runs before
  // kMainThreadNoted is set.
  static const std::thread::id id = std::this_thread::get_id();
  return id;
}

// Noted while the program starts, on the thread that runs main().
const bool kMainThreadNoted = (MainThread(), true);

}  // namespace

bool HandleTable::OnMainThread() { return std::this_thread::get_id() == MainThread(); }

void HandleTable::UsedOffTheMainThread() {
  std::fprintf(stderr, "handle table used off the main thread\n");
  std::abort();
}

std::vector<HandleTable::Slot>& HandleTable::slots() {
  static std::vector<Slot> s(1);  // slot 0 is the "never set" id
  return s;
}

std::vector<std::uint32_t>& HandleTable::freeSlots() {
  static std::vector<std::uint32_t> f;
  return f;
}

HandleTable::Id HandleTable::Register(Handled* target) {
  CheckThread();
  auto& s = slots();
  auto& f = freeSlots();
  std::uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.size());
    s.push_back({});
  }
  s[index].target = target;
  return {index, s[index].generation};
}

void HandleTable::Release(Id id) {
  CheckThread();
  auto& s = slots();
  // Stops a second release, as when ~Handled follows ReleaseHandle(): releasing {3, 0} moves slot
  // 3 to generation 1, so {3, 0} no longer matches.
  if (id.slot == 0 || id.slot >= s.size() || s[id.slot].generation != id.generation) return;
  s[id.slot].target = nullptr;
  ++s[id.slot].generation;
  freeSlots().push_back(id.slot);
}

std::size_t HandleTable::LiveCount() {
  std::size_t n = 0;
  for (const auto& slot : slots()) n += slot.target != nullptr;
  return n;
}

}  // namespace arbook

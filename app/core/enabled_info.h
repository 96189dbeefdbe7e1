#pragma once
// One book's AR target container.
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace arbook {

struct EnabledInfo {
  std::string book;  // "BK01"
  bool enabled = true;
  Ref<Object> container;
};

}  // namespace arbook

#pragma once
// The character instance template "CharacterCell": the six figures, each under its holder
// (holder "vesperCell" ... -> model root "modelRoot" -> the animated model named after the
// figure, with its Animator), the holders at the instance's origin and the model roots set out
// so that on a cover all six stand side by side, staggered a little in depth, and the
// CharacterCellController on the root.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildCharacterCell();

}  // namespace arbook

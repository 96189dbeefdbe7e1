#pragma once
// The scan screen's template "ScanUI": the camera view with its title, the playback view with
// the video, slider, time text and the three playback buttons, the book and page lists, the
// message panel, the loading indicator and the whole-book fade overlay.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildScanUI();

}  // namespace arbook

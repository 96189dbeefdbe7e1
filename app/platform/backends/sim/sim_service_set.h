#pragma once
// The set of sim implementations behind InstallSimServices(), one member per service.
#include "platform/backends/sim/sim_share_gallery.h"

namespace arbook {

struct SimServiceSet {
  SimShareSheet shareSheet;
  SimPhotoGallery photoGallery;
};

}  // namespace arbook

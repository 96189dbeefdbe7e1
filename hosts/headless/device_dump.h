#pragma once
// The part of the driver's whole-app `dump` that shows what the app handed to the sim
// devices: one line per share-sheet call and per photo-gallery save, in call order.
//   share PATH subject="..." text="..."
//   gallery ALBUM/FILE N bytes
#include <ostream>

namespace arbook::headless {

void DumpDevices(std::ostream& out);

}  // namespace arbook::headless

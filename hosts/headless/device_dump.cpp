/*
 * Prints the calls recorded by the sim share sheet and then those of the photo gallery; the
 * records stay in place, so dumping does not use them up.
 */
#include "device_dump.h"

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"

namespace arbook::headless {

void DumpDevices(std::ostream& out) {
  const SimServiceSet& sims = SimServices();
  for (const auto& c : sims.shareSheet.calls)
    out << "share " << c.path << " subject=\"" << c.subject << "\" text=\"" << c.text << "\"\n";
  for (const auto& c : sims.photoGallery.calls)
    out << "gallery " << c.album << '/' << c.fileName << ' ' << c.bytes.size() << " bytes\n";
  out.flush();
}

}  // namespace arbook::headless

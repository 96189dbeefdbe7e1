/*
 * Registers the `target` command, which passes a target's status, tilt and distance straight to
 * the sim AR kit and runs no frame of its own.
 */
#include "target_command.h"

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/service.h"
#include "script_runner.h"

namespace arbook::headless {

void AddTargetCommand(ScriptRunner& runner) {
  runner.AddCommand("target", [](ScriptRunner&, const Command& c) {
    const std::string& name = c.words.at(0);
    SimArKit& sim = SimServices().arKit;
    // The installed service may be another kit; a report to the sim would then not reach the app
    // through it, so the line fails instead.
    if (Service<ArKit>::Get() != &sim)
      return CommandResult::Fail("target " + name + ": the AR kit runs on the camera, not on the script");
    SimArKit::View view;
    view.tiltDegrees = static_cast<float>(c.numbers.at(1));
    // Zero or less keeps the view's own default distance.
    if (c.numbers.at(2) > 0) view.distance = static_cast<float>(c.numbers.at(2));
    switch (sim.ReportStatus(name, static_cast<int>(c.numbers.at(0)), view)) {
      case SimArKit::Report::Delivered:
      case SimArKit::Report::TrackerStopped:
        return CommandResult::Ok();
      case SimArKit::Report::UnknownTarget:
        break;
    }
    return CommandResult::Fail("target " + name + ": the AR kit knows no such target");
  });
}

}  // namespace arbook::headless

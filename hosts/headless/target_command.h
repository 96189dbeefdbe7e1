#pragma once
// The driver's `target NAME STATUS`: the sim AR kit sees target NAME (as the data set spells
// it) in STATUS, between two frames. While the object tracker is stopped the kit sees nothing,
// so the line changes nothing; a name the kit does not know fails the script.
namespace arbook::headless {

class ScriptRunner;

void AddTargetCommand(ScriptRunner& runner);

}  // namespace arbook::headless

#pragma once
// Start-up clean-up of the data directory: what an interrupted run left behind in the app's
// own folders, and nothing else.
#include <string>

namespace arbook {

// Whether a file name is one the colouring screen gives its exports: a date of at least eight
// digits, "-", six digits of time, "-", a picture name, ".png" (20240305-090703-2-05.png).
bool IsExportLeftoverName(const std::string& fileName);

// Removes the temporary files of interrupted writes from the data directory, Data/, drawSave/,
// record/ and each book folder under record/, and the exports left in the data directory by a
// run that ended before its colouring screen went, and an empty folder standing where the
// preferences, the scan or offline record or a bundle belongs. Each removal is said on the diagnostics
// channel; returns how many files went.
int RemoveDataLeftovers(const std::string& dataDir);

}  // namespace arbook

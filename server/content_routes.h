#pragma once
// The bundles: HEAD and GET of CONTENT/bk/NAME under /bk/NAME, sent from the open file, with
// one byte range answered exactly (206 or 416) and anything else the whole file.
#include <filesystem>
#include <string_view>

namespace arbook {

class HttpFront;

// A name that stays inside its folder: not empty, not "." or "..", no separators, no NUL,
// not hidden (temp files of a file being replaced start with a dot).
bool IsPlainFileName(std::string_view name);

void AddContentRoutes(HttpFront& front, const std::filesystem::path& contentDir);

}  // namespace arbook

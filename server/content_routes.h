#pragma once
// The bundles: HEAD and GET of CONTENT/bk/NAME under /bk/NAME, streamed from the file.
#include <filesystem>
#include <string_view>

namespace httplib {
class Server;
}

namespace arbook {

// A name that stays inside its folder: not empty, not "." or "..", no separators, no NUL,
// not hidden (temp files of a file being replaced start with a dot).
bool IsPlainFileName(std::string_view name);

void AddContentRoutes(httplib::Server& server, const std::filesystem::path& contentDir);

}  // namespace arbook

#pragma once
// The pieces the bundle checks and the fallback download share: whether a bundle file is there
// and opens, the size the server announces, and a download that lands in a hidden staging file
// beside the bundle and replaces the bundle only once it is complete. So the bundle file is
// never half-written, an error answer never becomes the bundle, and the old file stays until
// a good new one is there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/routine.h"

namespace arbook {

class BundleFile {
 public:
  // Seconds a size query may take.
  static constexpr double kHeadTimeout = 30;

  static bool Exists(const std::string& path);
  // Bytes of the file; -1 when it is missing or unreadable.
  static std::int64_t Size(const std::string& path);
  // The hidden file a download of `path` lands in before it replaces `path`.
  static std::string StagingPath(const std::string& path);

  // A Content-Length value as a 64-bit count: digits only (blanks around them allowed);
  // nothing for anything else.
  static std::optional<std::int64_t> ParseLength(std::string_view text);

  // Opens the file as a bundle in the background, waiting at the end of each frame, and
  // releases it again; *usable tells whether it opened.
  static Routine CheckOpens(std::string path, bool* usable);

  // Asks the server for the size of `url` (HEAD): *length is the announced Content-Length,
  // or nothing when the query failed, was answered with an error status or carried no usable
  // length.
  static Routine QueryLength(std::string url, std::optional<std::int64_t>* length);

  // Downloads `url` into the staging file of `path`. While the transfer runs, `progress`
  // receives the fraction at the end of every frame. *fetched is true when a complete answer
  // with status 200 is in the staging file and opens as a bundle; otherwise nothing is kept
  // and `path` is untouched.
  static Routine Fetch(std::string url, std::string path, std::function<void(float)> progress, bool* fetched);

  // Renames the staging file of `path` over `path`; false (and `path` untouched) on failure.
  static bool Replace(const std::string& path);
};

}  // namespace arbook

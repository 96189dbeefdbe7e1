/*
 * Builds a clip for a whole file by asking the installed video probe for its length, and returns
 * null when the file is missing, empty or has no readable length.
 */
#include "platform/media/video_clip.h"

#include <filesystem>
#include <system_error>

namespace arbook {

std::optional<double> VideoClip::ProbeLength(const std::string& path, std::uint64_t offset,
                                             std::uint64_t size) {
  const VideoProbe* probe = Service<VideoProbe>::Get();
  if (!probe || size == 0) return std::nullopt;
  return probe->Length(path, offset, size);
}

std::shared_ptr<VideoClip> VideoClip::FromFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing.
  const auto fileSize = std::filesystem::file_size(path, ec);
  if (ec || fileSize == 0) return nullptr;
  const auto length = ProbeLength(path, 0, fileSize);
  if (!length) return nullptr;
  auto clip = std::make_shared<VideoClip>();
  clip->name = std::filesystem::path(path).stem().string();
  clip->length = *length;
  clip->path = path;
  clip->offset = 0;
  clip->size = fileSize;
  return clip;
}

}  // namespace arbook

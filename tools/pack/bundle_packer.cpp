/*
 * Turns a folder tree into a zip archive in two steps that can also be called apart: a walk that
 * yields name and path pairs, and a writer that adds them in the order given. libzip reads the
 * source files only when the archive is closed, so they must stay in place until then. The writer
 * fills a temporary file, and the target name is touched only by the final rename.
 */
#include "pack/bundle_packer.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace arbook::pack {

namespace fs = std::filesystem;

namespace {

// 2020-01-01 00:00 UTC: a fixed stamp keeps the archive bytes independent of when files were made.
constexpr time_t kEntryTime = 1577836800;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Tests each part of the path, so "a/.git/x" is hidden by its middle part. The path must be
// relative to the packed root, or a dot folder above the root would hide everything.
bool Hidden(const fs::path& relative) {
  for (const auto& part : relative) {
    const std::string s = part.string();
    if (!s.empty() && s[0] == '.') return true;
  }
  return false;
}

}  // namespace

bool IsVideoAsset(const std::string& assetPath) {
  std::string ext = fs::path(assetPath).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".mp4" || ext == ".webm" || ext == ".mkv" || ext == ".mov";
}

std::vector<PackSource> CollectFolder(const fs::path& dir, std::string* error) {
  std::vector<PackSource> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    SetError(error, "not a folder: " + dir.string());
    return out;
  }
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(dir);
    if (Hidden(relative)) {
      // Keeps the walk from descending into a hidden folder.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    out.push_back({relative.generic_string(), it->path()});
  }
  // A walk cut short drops what it had gathered, so a partial folder is not packed as if it were
  // whole.
  if (ec) {
    SetError(error, "cannot read " + dir.string() + ": " + ec.message());
    return {};
  }
  std::sort(out.begin(), out.end(), [](const PackSource& a, const PackSource& b) { return a.assetPath < b.assetPath; });
  return out;
}

bool PackFiles(const std::vector<PackSource>& sources, const fs::path& outFile, std::string* error) {
  if (sources.empty()) {
    SetError(error, "nothing to pack");
    return false;
  }
  std::error_code ec;
  const fs::path folder = outFile.has_parent_path() ? outFile.parent_path() : fs::path(".");
  fs::create_directories(folder, ec);

  // For "out.zip" the pattern is ".out.zip.XXXXXX". It sits in the target's own folder because a
  // rename cannot cross file systems.
  std::string hidden = ".";
  hidden += outFile.filename().string();
  hidden += ".XXXXXX";
  std::string tempName = (folder / hidden).string();
  // mkstemp replaces the X's in place and creates the file. The descriptor only claims the name,
  // since libzip opens the file by path.
  const int fd = ::mkstemp(tempName.data());
  if (fd < 0) {
    SetError(error, "cannot create a file in " + folder.string());
    return false;
  }
  ::close(fd);
  // Removes the temporary file only; an open archive must be discarded before this is called.
  auto fail = [&](std::string text) {
    fs::remove(tempName, ec);
    SetError(error, std::move(text));
    return false;
  };

  int zerr = 0;
  zip_t* za = zip_open(tempName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (!za) return fail("cannot start the archive " + tempName);
  for (const PackSource& s : sources) {
    zip_source_t* src = zip_source_file(za, s.filePath.c_str(), 0, -1);
    if (!src) {
      zip_discard(za);
      return fail("cannot read " + s.filePath.string());
    }
    const zip_int64_t index = zip_file_add(za, s.assetPath.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes over the source only when the add succeeds, so here it must still be
      // freed by hand.
      zip_source_free(src);
      const std::string why = zip_strerror(za);
      zip_discard(za);
      return fail("cannot add " + s.assetPath + ": " + why);
    }
    const zip_int32_t method = IsVideoAsset(s.assetPath) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), method, 0) != 0 ||
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), kEntryTime, 0) != 0 ||
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0) {
      zip_discard(za);
      return fail("cannot set up " + s.assetPath);
    }
  }
  // Reading and compressing happen here. A failed close leaves the archive open, so its error text
  // is copied first and then it is discarded.
  if (zip_close(za) != 0) {
    const std::string why = zip_strerror(za);
    zip_discard(za);
    return fail("cannot write the archive: " + why);
  }
  // mkstemp makes the file private; a bundle is content to be served, readable like any file.
  fs::permissions(tempName, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
  fs::rename(tempName, outFile, ec);
  // The message is built before fail runs, which matters because fail reuses ec for the removal.
  if (ec) return fail("cannot move the archive to " + outFile.string() + ": " + ec.message());
  return true;
}

bool PackFolder(const fs::path& inDir, const fs::path& outFile, std::string* error) {
  const auto sources = CollectFolder(inDir, error);
  if (sources.empty()) {
    // An empty folder and a failed walk both give an empty list; only the error text tells them
    // apart, so it should be empty on entry.
    if (error && error->empty()) *error = "no files in " + inDir.string();
    return false;
  }
  return PackFiles(sources, outFile, error);
}

}  // namespace arbook::pack

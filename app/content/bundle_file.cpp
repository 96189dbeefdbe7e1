/*
 * Checks, measures and downloads bundle files. A download takes two steps: Fetch fills the staging
 * file and has CheckOpens try it, then the caller moves it over the real file with Replace.
 * Replace should follow only a Fetch that set *fetched, since otherwise no accepted bundle is
 * waiting. The routines answer through pointers that must stay valid until they end, and each sets
 * its failure value first, so an early exit needs no further step.
 */
#include "content/bundle_file.h"

#include <filesystem>
#include <limits>

#include "platform/services/asset_bundle.h"
#include "platform/engine/diagnostics.h"
#include "platform/services/web_request.h"

namespace arbook {

namespace fs = std::filesystem;

bool BundleFile::Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::int64_t BundleFile::Size(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  const auto size = fs::file_size(path, ec);
  if (ec) return -1;
  return static_cast<std::int64_t>(size);
}

std::string BundleFile::StagingPath(const std::string& path) {
  fs::path p(path);
  // "asset/Video_BK" becomes "asset/.Video_BK.download". Staying in the same folder lets Replace
  // rename the file instead of copying it.
  return (p.parent_path() / ("." + p.filename().string() + ".download")).string();
}

std::optional<std::int64_t> BundleFile::ParseLength(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tested before multiplying, so the value cannot overflow. If the maximum were 127, digit 8
    // would allow a value up to 11: 118 fits, 128 would not.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

Routine BundleFile::CheckOpens(std::string path, bool* usable) {
  *usable = false;
  auto request = AssetBundle::LoadFromFileAsync(path);
  while (!request->done()) co_await EndOfFrame();
  if (auto bundle = request->assetBundle()) {
    *usable = true;
    // Released right after the test, before the caller goes on to rename the file.
    bundle->Unload(false);
  }
}

Routine BundleFile::QueryLength(std::string url, std::optional<std::int64_t>* length) {
  *length = std::nullopt;
  WebClient* web = Service<WebClient>::Get();
  if (!web) {
    Diagnostics::Report("no web client for " + url);
    co_return;
  }
  WebRequestPtr request = web->Head(url);
  request->SetTimeout(kHeadTimeout);
  while (!request->done()) co_await EndOfFrame();
  if (request->isNetworkError() || request->responseCode() != 200) {
    Diagnostics::Report("size query of " + url + " failed: " + request->error());
    co_return;
  }
  if (auto header = request->GetResponseHeader("Content-Length")) *length = ParseLength(*header);
}

Routine BundleFile::Fetch(std::string url, std::string path, std::function<void(float)> progress, bool* fetched) {
  *fetched = false;
  const std::string staging = StagingPath(path);
  WebClient* web = Service<WebClient>::Get();
  if (!web) {
    Diagnostics::Report("no web client for " + url);
    co_return;
  }
  WebRequestPtr request = web->GetToFile(url, staging);
  while (!request->done()) {
    // An error answer's body is no part of the bundle: its bytes move no progress bar.
    const long status = request->responseCode();
    if (progress && (status == 0 || status == 200)) progress(request->downloadProgress());
    co_await EndOfFrame();
  }
  std::error_code ec;
  // The status says nothing about the disk, so the staging file itself must exist too.
  if (request->isNetworkError() || request->responseCode() != 200 || !Exists(staging)) {
    Diagnostics::Report("download of " + url + " failed: " + request->error());
    // The result is ignored on purpose: a staging file that was never written is no error here.
    fs::remove(staging, ec);
    co_return;
  }
  bool opens = false;
  // An answer with status 200 can still hold something other than a bundle, so the file must open
  // before it is accepted.
  co_await CheckOpens(staging, &opens);
  if (!opens) {
    Diagnostics::Report("download of " + url + " is no bundle");
    fs::remove(staging, ec);
    co_return;
  }
  *fetched = true;
}

bool BundleFile::Replace(const std::string& path) {
  std::error_code ec;
  // Renaming replaces an existing bundle, so the old file need not be deleted first.
  fs::rename(StagingPath(path), path, ec);
  if (ec) {
    // The message is read before remove reuses ec and overwrites it.
    Diagnostics::Report("cannot replace " + path + ": " + ec.message());
    fs::remove(StagingPath(path), ec);
    return false;
  }
  return true;
}

}  // namespace arbook

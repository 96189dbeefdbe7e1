#pragma once
// Shared pieces of the bundle tests: a scratch folder per test, file helpers, and the backends
// installed the way a host installs them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/asset_bundle.h"
#include "platform/engine/color.h"

namespace arbook::test {

void InstallBackends();

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir;
};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A PNG written by libpng (not by our codec), rows given top row first as PNG stores them.
std::vector<std::uint8_t> LibpngRgba(int width, int height, const std::vector<Color32>& topDownPixels);

// Opens through the asynchronous operation, polling it like a routine does once per frame.
std::shared_ptr<AssetBundle> OpenPolling(const std::string& path);

}  // namespace arbook::test

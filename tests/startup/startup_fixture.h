#pragma once
// What the start-up tests share: real bundles made once per run (PNG pictures and short MP4
// videos packed into zip archives), a content server on 127.0.0.1 serving a folder of the
// test's own, and an engine wired like a host's (library backends, the curl client polled each
// frame) over a fresh data directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/host_platform.h"
#include "platform/engine/engine.h"
#include "server/arbook_server.h"
#include "web/web_test_support.h"

namespace arbook {
class SplashManager;
}  // namespace arbook

namespace arbook::test {

// Bundles built once per test run.
struct TestBundles {
  std::string coloring;       // coloring/pic01.png and coloring/thumb_pic01.png
  std::string coloringOther;  // the same plus pic02: another size
  std::string video;          // video/BK01_01.mp4, video/BK02_05.mp4, video/BK03_09.mp4
  std::string videoOther;     // video/BK02_05.mp4 only
};
const TestBundles& Bundles();

// arbook-server on an ephemeral port, serving bk/NAME from a folder the test fills.
class ContentServer {
 public:
  ContentServer();
  ~ContentServer();
  void Put(const std::string& name, const std::string& bytes);
  std::string baseUrl() const;

 private:
  ScratchDir dir_;
  std::unique_ptr<ArbookServer> server_;
};

class StartupTest : public ::testing::Test {
 protected:
  StartupTest();
  ~StartupTest() override;

  // The data directory's bundle folder and files.
  std::filesystem::path assetDir() const { return data.path() / "asset"; }
  std::filesystem::path coloringFile() const { return assetDir() / "ARColoring_BK"; }
  std::filesystem::path videoFile() const { return assetDir() / "Video_BK"; }

  void SetOnline(bool online);
  void UseContentUrl(const std::string& url);

  void Frame(float dt = 1.0f / 60);
  // Runs frames (sleeping a little between them, for the network) until `done` holds or the
  // wall-clock limit passes; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                float dt = 1.0f / 60);
  void RunFrames(int n, float dt = 1.0f / 60);

  // A SplashManager on an object of the current scene, wired to a progress bar and a hidden
  // warning panel. The scene manager knows no "BaseScene" here, so its start routine ends at
  // once and the bundle steps can be run one by one.
  SplashManager* MakeSplashManager();

  ScratchDir data;
  std::vector<std::string> debugLog;
  Engine engine;
  std::unique_ptr<HostWeb> web;
};

}  // namespace arbook::test

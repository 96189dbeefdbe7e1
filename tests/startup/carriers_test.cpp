// The carriers that bring the bundles into the base scene, and the video collection's slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "content/texture_send.h"
#include "content/video_manager.h"
#include "content/video_send.h"
#include "core/data.h"
#include "platform/services/asset_bundle.h"
#include "platform/media/video_player.h"
#include "startup/startup_fixture.h"

namespace arbook::test {
namespace {

// The cast to unsigned char matters because tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class CarrierTest : public StartupTest {
 protected:
  // Goes through a real file because the bundle loader takes a path. Each call in a test writes
  // the same opened.zip, so a second call replaces the bytes of the first.
  std::shared_ptr<AssetBundle> OpenBundle(const std::string& bytes) {
    const auto path = data.path() / "opened.zip";
    WriteFile(path, bytes);
    return AssetBundle::LoadFromFile(path.string());
  }
  // Tests decide when to call this, since the registry's appearance is the event the carriers wait
  // for. The texture is set here because the video manager test later expects the player to draw
  // into it.
  Data* AddRegistry() {
    Object* obj = Object::Create("Data");
    auto* d = obj->AddComponent<Data>();
    d->t_VideoTexture = RenderTexture::Create(64, 36);
    return d;
  }
};

TEST_F(CarrierTest, ColouringCarrierWaitsForTheRegistryThenHandsOverOnePictureName) {
  auto bundle = OpenBundle(Bundles().coloring);
  ASSERT_TRUE(bundle);
  // The Ref turns false once the object is destroyed, so the test can ask about the carrier after
  // it has gone; a raw pointer would dangle.
  Ref<Object> carrier(TextureSend::Create(bundle)->object());
  EXPECT_EQ(carrier->name, "colorTemp");
  RunFrames(5);
  ASSERT_TRUE(carrier) << "no registry yet, so the carrier stays";

  // Survives the start-up scene being replaced, as the carrier does when the base scene comes.
  engine.scenes().Register("Other", [](Scene&) {});
  engine.scenes().LoadScene("Other");
  Frame();
  ASSERT_TRUE(carrier);

  Data* registry = AddRegistry();
  Frame();
  EXPECT_FALSE(carrier);
  EXPECT_EQ(registry->i_ColorBundle, bundle);
  // The bundle holds two pictures, pic01 and thumb_pic01, but the thumbnail is not counted, which
  // leaves one name.
  EXPECT_EQ(registry->v_TexLength, 1);
  EXPECT_EQ(registry->v_TexNames, std::vector<std::string>{"pic01"});
}

TEST_F(CarrierTest, ColouringBundleThatDidNotLoadLeavesNoPictures) {
  Data* registry = AddRegistry();
  // A stale count of 7 shows that the carrier writes the zero itself and does not merely leave a
  // default in place.
  registry->v_TexLength = 7;
  TextureSend::Create(nullptr);
  Frame();
  EXPECT_EQ(registry->i_ColorBundle, nullptr);
  EXPECT_EQ(registry->v_TexLength, 0);
  EXPECT_TRUE(registry->v_TexNames.empty());
}

TEST_F(CarrierTest, PictureNamesDropThumbnailsFoldersAndExtension) {
  // The folder part goes at any depth, so "a/b/1-02.png" gives "1-02". A thumb_ name is dropped
  // with or without a folder, and the names left keep their order.
  EXPECT_EQ(TextureSend::PictureNames({"coloring/pic01.png", "coloring/thumb_pic01.png", "a/b/1-02.png",
                                       "thumb_x.png", "top.png"}),
            (std::vector<std::string>{"pic01", "1-02", "top"}));
}

TEST_F(CarrierTest, VideoCarrierGoesOnceTheRegistryExists) {
  Ref<Object> carrier(VideoSend::Create(OpenBundle(Bundles().video))->object());
  EXPECT_EQ(carrier->name, "videoTemp");
  RunFrames(3);
  ASSERT_TRUE(carrier);
  AddRegistry();
  Frame();
  EXPECT_FALSE(carrier);
}

TEST_F(CarrierTest, VideoManagerFilesEachClipInItsPageSlot) {
  // The bundle and the registry are in place before the manager is created, so its loading finds
  // both.
  WriteFile(videoFile(), Bundles().video);
  Data* registry = AddRegistry();
  Object* obj = Object::Create("VideoManager");
  obj->AddComponent<VideoPlayer>();
  auto* manager = obj->AddComponent<VideoManager>();
  ASSERT_TRUE(RunUntil([&] { return manager->loaded; }));

  ASSERT_EQ(manager->clips.size(), 27u);
  // Slots run by the first number, nine to each, both numbers counting from 1: (2 - 1) * 9 + (5 -
  // 1) = 13. In the same way BK01_01 lands in 0 and BK03_09 in 2 * 9 + 8 = 26, the last of the 27.
  EXPECT_EQ(VideoManager::Slot(2, 5), 13);
  std::vector<int> filled;
  for (int i = 0; i < 27; ++i)
    if (manager->clips[i]) filled.push_back(i);
  EXPECT_EQ(filled, (std::vector<int>{0, 13, 26}));
  // Compared in lower case, so the test does not depend on the letter case in which clip names
  // come back.
  EXPECT_EQ(Lower(manager->clips[13]->name), "bk02_05");
  EXPECT_EQ(Lower(manager->clips[26]->name), "bk03_09");
  // The clip is encoded at 0.4 s and 10 frames a second, so the bound leaves room for a container
  // that reports one frame less.
  EXPECT_GT(manager->clips[13]->length, 0.3);
  EXPECT_EQ(Data::videoManager(), manager);

  ASSERT_TRUE(manager->player);
  EXPECT_EQ(manager->player->renderMode, VideoRenderMode::RenderTexture);
  EXPECT_EQ(manager->player->targetTexture, registry->t_VideoTexture);
}

TEST_F(CarrierTest, VideoManagerWithoutABundleLeavesEverySlotEmpty) {
  // The file exists but is no archive, so opening it fails. The loaded flag must still be set, or
  // code waiting for it would wait forever.
  WriteFile(videoFile(), "not a bundle");
  Object* obj = Object::Create("VideoManager");
  obj->AddComponent<VideoPlayer>();
  auto* manager = obj->AddComponent<VideoManager>();
  ASSERT_TRUE(RunUntil([&] { return manager->loaded; }));
  EXPECT_EQ(manager->bundle, nullptr);
  EXPECT_EQ(manager->clips.size(), 27u);
  // The vector keeps its full 27 entries even without a bundle, so an index from Slot stays in
  // range and finds an empty clip.
  EXPECT_TRUE(std::all_of(manager->clips.begin(), manager->clips.end(), [](auto& c) { return !c; }));
}

}  // namespace
}  // namespace arbook::test

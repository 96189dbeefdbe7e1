// The glTF codec on small hand-written files: the conversion into the engine's space, and
// refusals with a reason for files that would otherwise be read out of bounds.
#include <gtest/gtest.h>

#include "hosts/common/host_platform.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/backends/gltf/gltf_model_codec.h"
#include "platform/engine/service.h"
#include "platform/media/picture_codec.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

std::string Base64(const std::vector<unsigned char>& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    unsigned v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
    out += t[v >> 18 & 63];
    out += t[v >> 12 & 63];
    out += i + 1 < in.size() ? t[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? t[v & 63] : '=';
  }
  return out;
}

template <class T>
void Append(std::vector<unsigned char>& buf, std::initializer_list<T> values) {
  for (T v : values) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    buf.insert(buf.end(), b, b + sizeof(T));
  }
}

// One triangle bound to a two-joint skin, with a clip turning the second joint. The buffer
// holds positions (36 bytes at 0), uvs (24 at 36), joints (12 at 60), weights (48 at 72),
// indices (6 at 120, padded to 128), key times (8 at 128) and rotations (32 at 136).
struct TinyFile {
  std::vector<unsigned char> buf;
  int indexCount = 3;
  unsigned short lastIndex = 2;
  unsigned char jointSlot = 1;
  int positionCount = 3;
  std::string children = "[2]";

  std::string Json() {
    buf.clear();
    Append<float>(buf, {0, 0, 0, 1, 0, 0.5f, 0, 1, 0});
    Append<float>(buf, {0, 0, 1, 0, 0, 1});
    Append<unsigned char>(buf, {0, 0, 0, 0, jointSlot, 0, 0, 0, 0, 0, 0, 0});
    Append<float>(buf, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    Append<unsigned short>(buf, {0, 1, lastIndex, 0});
    Append<float>(buf, {0, 1});
    const float s = std::sqrt(0.5f);
    Append<float>(buf, {0, 0, 0, 1, 0, 0, s, s});
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
 "nodes":[{"name":"mesh","mesh":0,"skin":0},{"name":"root","translation":[1,2,3],"rotation":[0,0.70710678,0,0.70710678],"children":)" +
           children + R"(},{"name":"tip","translation":[0.5,0,0]}],
 "skins":[{"joints":[1,2]}],
 "meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1,"JOINTS_0":2,"WEIGHTS_0":3},"indices":4,"material":0}]}],
 "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.2,0.4,0.6,1]}}],
 "animations":[{"name":"wave","samplers":[{"input":5,"output":6}],"channels":[{"sampler":0,"target":{"node":2,"path":"rotation"}}]}],
 "accessors":[
  {"bufferView":0,"componentType":5126,"count":)" +
           std::to_string(positionCount) + R"(,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
  {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"},
  {"bufferView":2,"componentType":5121,"count":3,"type":"VEC4"},
  {"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"},
  {"bufferView":4,"componentType":5123,"count":)" +
           std::to_string(indexCount) + R"(,"type":"SCALAR"},
  {"bufferView":5,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},
  {"bufferView":6,"componentType":5126,"count":2,"type":"VEC4"}],
 "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},
  {"buffer":0,"byteOffset":60,"byteLength":12},{"buffer":0,"byteOffset":72,"byteLength":48},
  {"buffer":0,"byteOffset":120,"byteLength":6},{"buffer":0,"byteOffset":128,"byteLength":8},
  {"buffer":0,"byteOffset":136,"byteLength":32}],
 "buffers":[{"byteLength":168,"uri":"data:application/octet-stream;base64,)" +
           Base64(buf) + R"("}]})";
  }
};

class GltfCodecTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("arbook-gltf-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  gltf::GltfModelCodec codec;
  void SetUp() override {
    InstallLibraryBackends();
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  ModelPtr Load(const std::string& json, std::string& error) {
    const fs::path p = dir / "tiny.gltf";
    std::ofstream(p) << json;
    return codec.LoadFile(p.string(), error);
  }
};

TEST_F(GltfCodecTest, ConvertsIntoTheEnginesLeftHandedSpace) {
  TinyFile file;
  std::string error;
  ModelPtr m = Load(file.Json(), error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->name, "tiny");
  ASSERT_EQ(m->nodes.size(), 3u);
  EXPECT_EQ(m->roots, (std::vector<int>{0, 1}));
  EXPECT_EQ(m->nodes[2].parent, 1);
  // x is mirrored: positions, translations, and a quarter turn about y becomes the opposite
  // quarter turn, so the node's forward (+z in the file) still lands on the mirrored spot.
  EXPECT_FLOAT_EQ(m->nodes[1].position.x, -1);
  EXPECT_FLOAT_EQ(m->nodes[1].position.z, 3);
  const Vector3 fwd = m->nodes[1].rotation * Vector3{0, 0, 1};
  EXPECT_NEAR(fwd.x, -1, 1e-5f);  // in the file it turned +z to +x
  const MeshPrimitive& p = m->meshes[0].primitives[0];
  EXPECT_FLOAT_EQ(p.positions[1].x, -1);
  // Winding swapped to stay outward; uv v flipped for bottom-up rows.
  EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_FLOAT_EQ(p.uvs[1].y, 1);
  EXPECT_FLOAT_EQ(p.uvs[2].y, 0);
  EXPECT_EQ(p.joints[1][0], 1);
  EXPECT_FLOAT_EQ(m->materials[0].baseColor.b, 0.6f);
  ASSERT_EQ(m->skins.size(), 1u);
  EXPECT_EQ(m->skins[0].joints, (std::vector<int>{1, 2}));
  ASSERT_EQ(m->clips.size(), 1u);
  EXPECT_EQ(m->clips[0].name, "wave");
  EXPECT_FLOAT_EQ(m->clips[0].length, 1);
  // A turn about z stays a turn about z of the opposite sense.
  const Vector4 q = m->clips[0].channels[0].values[1];
  EXPECT_NEAR(q.z, -std::sqrt(0.5f), 1e-5f);
}

TEST_F(GltfCodecTest, AnEmbeddedPictureBecomesTheBaseColourTextureRowsFromTheBottom) {
  // 2 x 1 picture: red on the left, blue on the right; plus a picture that is not a PNG.
  const Color32 px[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
  const std::vector<std::uint8_t> png = EncodePng(2, 1, px);
  ASSERT_FALSE(png.empty());
  TinyFile file;
  std::string json = file.Json();
  const std::string images = R"("textures":[{"source":0},{"source":1}],"images":[{"uri":"data:image/png;base64,)" +
                             Base64(std::vector<unsigned char>(png.begin(), png.end())) +
                             R"("},{"uri":"data:image/png;base64,AAAA"}],)";
  json.insert(json.find("\"accessors\""), images);
  const std::string plain = R"("baseColorFactor":[0.2,0.4,0.6,1]})";
  json.replace(json.find(plain), plain.size(),
               R"("baseColorFactor":[0.2,0.4,0.6,1],"baseColorTexture":{"index":0}}},{"pbrMetallicRoughness":{"baseColorTexture":{"index":1}})");
  std::string error;
  ModelPtr m = Load(json, error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->materials.size(), 2u);
  const TexturePtr& tex = m->materials[0].baseColorTexture;
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->GetPixel32(0, 0), px[0]);
  EXPECT_EQ(tex->GetPixel32(1, 0), px[1]);
  // A picture that cannot be read leaves its material plain rather than losing the model.
  EXPECT_FALSE(m->materials[1].baseColorTexture);
}

TEST_F(GltfCodecTest, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    void (*change)(TinyFile&);
    const char* message;  // empty when the library itself may refuse first
  } cases[] = {
      {"index past the vertices", [](TinyFile& f) { f.lastIndex = 7; }, "vertex index out of range"},
      {"accessor past its view", [](TinyFile& f) { f.positionCount = 9; }, ""},
      {"joint slot past the skin", [](TinyFile& f) { f.jointSlot = 5; }, "names a joint its skin lacks"},
      {"child that is missing", [](TinyFile& f) { f.children = "[7]"; }, ""},
      {"node that is its own child", [](TinyFile& f) { f.children = "[1]"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TinyFile file;
    c.change(file);
    std::string error;
    EXPECT_FALSE(Load(file.Json(), error));
    EXPECT_FALSE(error.empty());
    if (*c.message) {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(codec.LoadFile((dir / "missing.glb").string(), error));
  EXPECT_FALSE(error.empty());
  const std::vector<std::uint8_t> junk = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 200, 0, 0, 0, 1, 2, 3};
  error.clear();
  EXPECT_FALSE(codec.DecodeGlb(junk, "junk", error));
  EXPECT_NE(error.find("junk"), std::string::npos);
}

TEST_F(GltfCodecTest, NoCodecInstalledIsAnErrorNotACrash) {
  ModelCodec* before = Service<ModelCodec>::Install(nullptr);
  std::string error;
  EXPECT_FALSE(LoadModelFile("whatever.glb", error));
  EXPECT_EQ(error, "no model codec installed");
  Service<ModelCodec>::Install(before);
}

}  // namespace
}  // namespace arbook

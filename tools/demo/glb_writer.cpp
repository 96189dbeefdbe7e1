/*
 * Serialises a figure into one binary glTF file held in memory. EncodeGlb checks the figure as it
 * goes and hands each array to a Builder, which appends the bytes to one buffer and returns the
 * index that later JSON refers to. The JSON is assembled as text from those indices, and both
 * chunks are then padded and framed. Invalid input yields an empty result, never a partial file.
 */
#include "demo/glb_writer.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

namespace arbook::demo {

namespace {

constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedByte = 5121;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// Nine significant digits are enough to bring a float back exactly.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Escapes quotes and backslashes and drops control characters, which JSON does not allow raw in
// strings; other bytes pass unchanged.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

// Collects the binary chunk and its views and accessors as JSON text.
class Builder {
 public:
  std::vector<std::uint8_t> bin;
  std::vector<std::string> views, accessors;

  // Pads first, so each view starts on a multiple of 4 as float data needs: after 6 bytes of
  // indices the next view starts at 8. A target of 0 is left out, as for matrices and animation
  // data, which are not vertex or index buffers.
  int View(const void* data, size_t bytes, int target) {
    while (bin.size() % 4) bin.push_back(0);
    const size_t offset = bin.size();
    bin.resize(offset + bytes);
    if (bytes) std::memcpy(bin.data() + offset, data, bytes);
    std::string v = "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(bytes);
    if (target) v += ",\"target\":" + std::to_string(target);
    views.push_back(v + "}");
    return static_cast<int>(views.size()) - 1;
  }
  // `extra` is pasted in as it is, so it must be empty or start with a comma.
  int Accessor(int view, int componentType, size_t count, const char* type, const std::string& extra = "") {
    accessors.push_back("{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(componentType) +
                        ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra + "}");
    return static_cast<int>(accessors.size()) - 1;
  }
  // Bounds are asked for with positions, where glTF requires min and max.
  int Vec3(const std::vector<Vector3>& v, bool withBounds) {
    std::string extra;
    if (withBounds) {
      Vector3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
      for (const Vector3& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      extra = ",\"min\":[" + Num(lo.x) + "," + Num(lo.y) + "," + Num(lo.z) + "],\"max\":[" + Num(hi.x) + "," +
              Num(hi.y) + "," + Num(hi.z) + "]";
    }
    return Accessor(View(v.data(), v.size() * sizeof(Vector3), kArrayBuffer), kFloat, v.size(), "VEC3", extra);
  }
};

}  // namespace

// Returns no bytes when a check fails, so callers must test for an empty result.
std::vector<std::uint8_t> EncodeGlb(const GlbFigure& f) {
  // Vectors are copied as raw memory, so padding inside them would corrupt the file.
  static_assert(sizeof(Vector3) == 12 && sizeof(Vector4) == 16, "packed vectors");
  if (f.joints.empty() || f.primitives.empty()) return {};
  for (size_t j = 0; j < f.joints.size(); ++j) {
    const int p = f.joints[j].parent;
    // Joint 0 must be the only one without a parent, and every other parent must come earlier. The
    // single pass that adds up world positions relies on this.
    if ((j == 0) != (p < 0) || p >= static_cast<int>(j)) return {};
  }
  Builder b;
  std::string prims;
  for (const auto& p : f.primitives) {
    const size_t n = p.positions.size();
    // With at most 65535 vertices the highest index is 65534; glTF reserves 65535 in 16-bit
    // indices. Every attribute needs one entry per vertex, and indices come in threes.
    if (n == 0 || n > 65535 || p.normals.size() != n || p.joints.size() != n || p.weights.size() != n ||
        p.indices.empty() || p.indices.size() % 3 || p.material < 0 ||
        p.material >= static_cast<int>(f.materials.size()))
      return {};
    for (std::uint16_t i : p.indices)
      if (i >= n) return {};
    const int pos = b.Vec3(p.positions, true);
    const int nor = b.Vec3(p.normals, false);
    const int jnt = b.Accessor(b.View(p.joints.data(), n * 4, kArrayBuffer), kUnsignedByte, n, "VEC4");
    const int wgt = b.Accessor(b.View(p.weights.data(), n * 16, kArrayBuffer), kFloat, n, "VEC4");
    const int idx = b.Accessor(b.View(p.indices.data(), p.indices.size() * 2, kElementArrayBuffer), kUnsignedShort,
                               p.indices.size(), "SCALAR");
    if (!prims.empty()) prims += ",";
    prims += "{\"attributes\":{\"POSITION\":" + std::to_string(pos) + ",\"NORMAL\":" + std::to_string(nor) +
             ",\"JOINTS_0\":" + std::to_string(jnt) + ",\"WEIGHTS_0\":" + std::to_string(wgt) +
             "},\"indices\":" + std::to_string(idx) + ",\"material\":" + std::to_string(p.material) + ",\"mode\":4}";
  }

  // Joints sit at node 1 onward, untwisted in the rest pose, so each inverse bind matrix is
  // the translation back from the joint's place in the model.
  std::vector<Vector3> world(f.joints.size());
  std::vector<float> ibm;
  for (size_t j = 0; j < f.joints.size(); ++j) {
    world[j] = f.joints[j].translation + (f.joints[j].parent >= 0 ? world[f.joints[j].parent] : Vector3{});
    // glTF matrices are stored column by column, so the translation fills the last four numbers.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -world[j].x, -world[j].y, -world[j].z, 1};
    ibm.insert(ibm.end(), m, m + 16);
  }
  const int ibmAccessor = b.Accessor(b.View(ibm.data(), ibm.size() * 4, 0), kFloat, f.joints.size(), "MAT4");

  // Node 0 carries the mesh, which shifts joint j to node j + 1 in the child lists, the skin and
  // the animation targets.
  std::string nodes = "{\"name\":" + Quote(f.name) + ",\"mesh\":0,\"skin\":0}";
  std::string jointList;
  for (size_t j = 0; j < f.joints.size(); ++j) {
    const auto& jt = f.joints[j];
    std::string children;
    // Children always come after their parent, so the search can start at j + 1.
    for (size_t k = j + 1; k < f.joints.size(); ++k)
      if (f.joints[k].parent == static_cast<int>(j)) children += (children.empty() ? "" : ",") + std::to_string(k + 1);
    nodes += ",{\"name\":" + Quote(jt.name) + ",\"translation\":[" + Num(jt.translation.x) + "," +
             Num(jt.translation.y) + "," + Num(jt.translation.z) + "]";
    if (!children.empty()) nodes += ",\"children\":[" + children + "]";
    nodes += "}";
    jointList += (j ? "," : "") + std::to_string(j + 1);
  }

  std::string materials;
  for (const auto& m : f.materials) {
    if (!materials.empty()) materials += ",";
    materials += "{\"name\":" + Quote(m.name) + ",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + Num(m.rgba[0]) +
                 "," + Num(m.rgba[1]) + "," + Num(m.rgba[2]) + "," + Num(m.rgba[3]) +
                 "],\"metallicFactor\":0,\"roughnessFactor\":0.8}}";
  }

  std::string animations;
  for (const auto& clip : f.clips) {
    std::string samplers, channels;
    int samplerCount = 0;
    for (const auto& ch : clip.channels) {
      if (ch.times.empty() || ch.values.size() != ch.times.size() || ch.joint < 0 ||
          ch.joint >= static_cast<int>(f.joints.size()))
        return {};
      // Key times must strictly increase. The negated test also refuses NaN, which `<=` would let
      // through.
      for (size_t i = 1; i < ch.times.size(); ++i)
        if (!(ch.times[i] > ch.times[i - 1])) return {};
      // The times are sorted by now, so the first and last are the bounds.
      const int in = b.Accessor(b.View(ch.times.data(), ch.times.size() * 4, 0), kFloat, ch.times.size(), "SCALAR",
                                ",\"min\":[" + Num(ch.times.front()) + "],\"max\":[" + Num(ch.times.back()) + "]");
      std::vector<float> out;
      for (const Vector4& v : ch.values) {
        out.insert(out.end(), {v.x, v.y, v.z});
        // Translations drop the unused fourth number, so that the data matches VEC3.
        if (ch.rotation) out.push_back(v.w);
      }
      const int outAcc =
          b.Accessor(b.View(out.data(), out.size() * 4, 0), kFloat, ch.values.size(), ch.rotation ? "VEC4" : "VEC3");
      // Each channel has its own sampler, numbered from 0 within the clip.
      const int s = samplerCount++;
      samplers += (samplers.empty() ? "" : ",") + std::string("{\"input\":") + std::to_string(in) +
                  ",\"output\":" + std::to_string(outAcc) + ",\"interpolation\":\"LINEAR\"}";
      channels += (channels.empty() ? "" : ",") + std::string("{\"sampler\":") + std::to_string(s) +
                  ",\"target\":{\"node\":" + std::to_string(ch.joint + 1) + ",\"path\":\"" +
                  (ch.rotation ? "rotation" : "translation") + "\"}}";
    }
    if (!animations.empty()) animations += ",";
    animations += "{\"name\":" + Quote(clip.name) + ",\"samplers\":[" + samplers + "],\"channels\":[" + channels + "]}";
  }

  auto join = [](const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts) s += (s.empty() ? "" : ",") + p;
    return s;
  };
  while (b.bin.size() % 4) b.bin.push_back(0);
  // The scene lists the mesh node and the root joint; the other joints are reached as children.
  std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"arbook-demo\"},\"scene\":0,\"scenes\":[{\"name\":" +
                     Quote(f.name) + ",\"nodes\":[0,1]}],\"nodes\":[" + nodes + "],\"meshes\":[{\"name\":" +
                     Quote(f.name) + ",\"primitives\":[" + prims + "]}],\"materials\":[" + materials +
                     "],\"skins\":[{\"name\":" + Quote(f.name) + ",\"inverseBindMatrices\":" +
                     std::to_string(ibmAccessor) + ",\"skeleton\":1,\"joints\":[" + jointList + "]}]";
  // glTF does not allow an empty array here, so a figure without clips leaves the key out.
  if (!animations.empty()) json += ",\"animations\":[" + animations + "]";
  // The buffer was padded above, so this length equals that of the binary chunk. The JSON is
  // padded with spaces, which keep it valid.
  json += ",\"accessors\":[" + join(b.accessors) + "],\"bufferViews\":[" + join(b.views) +
          "],\"buffers\":[{\"byteLength\":" + std::to_string(b.bin.size()) + "}]}";
  while (json.size() % 4) json += ' ';

  std::vector<std::uint8_t> out;
  // Writes the low byte first, whatever the byte order of the machine.
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  u32(0x46546C67);  // "glTF"
  u32(2);
  // Counts the 12-byte header and an 8-byte header for each chunk: 1000 bytes of JSON and 2000 of
  // data give 3028.
  u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + b.bin.size()));
  u32(static_cast<std::uint32_t>(json.size()));
  u32(0x4E4F534A);  // "JSON"
  out.insert(out.end(), json.begin(), json.end());
  u32(static_cast<std::uint32_t>(b.bin.size()));
  u32(0x004E4942);  // "BIN"
  out.insert(out.end(), b.bin.begin(), b.bin.end());
  return out;
}

}  // namespace arbook::demo

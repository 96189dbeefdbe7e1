/*
 * Turns glTF bytes into the engine's Model in two stages: tinygltf parses them into its own
 * structure, then Converter copies that into a fresh Model, mirroring x on the way. LoadFile and
 * DecodeGlb both measure the JSON's nesting before the library sees it, install LoadImage so that
 * pictures are decoded during the parse, and end in Finish, which runs the conversion or words the
 * error. Inside Converter, accessor data is reached through Read, which checks ranges once so that
 * Elements::Get can index without checking. The conversion steps run in a fixed order, because
 * later ones check their indices against what earlier ones stored. The first failure ends the load
 * with a null model and a reason.
 */
#include "platform/backends/gltf/gltf_model_codec.h"

#include <tiny_gltf.h>

#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "platform/engine/atomic_file.h"
#include "platform/engine/service.h"
#include "platform/media/picture_codec.h"

namespace arbook::gltf {

namespace {

// One accessor's elements, checked to lie inside their buffer.
struct Elements {
  // Points at the first element, with the offsets of both the buffer view and the accessor already
  // added. It borrows the parsed model's buffer, so it is valid only while that model lives.
  const unsigned char* data = nullptr;
  // Bytes from the start of one element to the start of the next; larger than the element itself
  // when attributes are interleaved.
  size_t stride = 0;
  size_t count = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;

  // Reads component c of element i. Nothing is checked here: i must be below count and c below
  // components, which Read has made sure lie inside the buffer. The result is a double because
  // that holds a 32-bit unsigned index exactly, which a float would not.
  double Get(size_t i, int c) const {
    const unsigned char* p = data + i * stride;
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        // Copied rather than read through a cast pointer, since offset and stride come from the
        // file and need not be aligned for the type.
        std::memcpy(&v, p + 4 * c, 4);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? p[c] / 255.0 : p[c];
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        auto v = static_cast<signed char>(p[c]);
        // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so the
        // result is held at -1. The 16-bit case below does the same for -32768.
        return normalized ? std::max(v / 127.0, -1.0) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return normalized ? v / 65535.0 : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return normalized ? std::max(v / 32767.0, -1.0) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v;
        std::memcpy(&v, p + 4 * c, 4);
        return v;
      }
      default:
        return 0;
    }
  }
};

// Builds one Model from one parsed file. It keeps a reference to the parsed model, which must
// outlive it.
class Converter {
 public:
  explicit Converter(const tinygltf::Model& g) : g_(g) {}

  ModelPtr Convert(const std::string& name, std::string& error) {
    auto m = std::make_shared<Model>();
    m->name = name;
    // The order matters: Meshes checks material indices against m.materials, Nodes checks mesh
    // indices against m.meshes, Skins needs both nodes and meshes, and Clips needs the nodes. The
    // chain stops at the first step that fails, so error_ holds that step's reason.
    if (!Materials(*m) || !Meshes(*m) || !Nodes(*m) || !Skins(*m) || !Clips(*m)) {
      error = error_;
      return nullptr;
    }
    return m;
  }

 private:
  // Returns false so that a check can store its reason and leave in one statement.
  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  // Resolves accessor, buffer view and buffer in turn and fills out only when the whole range lies
  // inside the buffer. The label in what opens the error message. An absent attribute arrives as
  // index -1 and fails at the first check, which is how a primitive without POSITION is refused.
  bool Read(int index, int type, Elements& out, const char* what) {
    if (index < 0 || static_cast<size_t>(index) >= g_.accessors.size())
      return Fail(std::string(what) + ": no accessor " + std::to_string(index));
    const tinygltf::Accessor& a = g_.accessors[index];
    if (a.sparse.isSparse) return Fail(std::string(what) + ": sparse accessors are not supported");
    if (a.type != type) return Fail(std::string(what) + ": accessor " + std::to_string(index) + " has the wrong type");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= g_.bufferViews.size())
      return Fail(std::string(what) + ": accessor " + std::to_string(index) + " has no buffer view");
    const tinygltf::BufferView& v = g_.bufferViews[a.bufferView];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= g_.buffers.size())
      return Fail(std::string(what) + ": buffer view without a buffer");
    const std::vector<unsigned char>& buf = g_.buffers[v.buffer].data;
    const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (compSize <= 0 || comps <= 0) return Fail(std::string(what) + ": bad component type");
    const size_t elem = static_cast<size_t>(compSize) * comps;
    // A byteStride of 0 means the elements are packed with no gap, so the element size is the
    // step.
    const size_t stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem) return Fail(std::string(what) + ": stride smaller than an element");
    // Written as a subtraction after the offset check, so that a huge offset plus length cannot
    // wrap round and appear to fit.
    if (v.byteOffset > buf.size() || v.byteLength > buf.size() - v.byteOffset)
      return Fail(std::string(what) + ": buffer view runs past its buffer");
    if (a.count > 0) {
      // The last element needs only its own bytes, not a full stride. Three float VEC3s (12 bytes)
      // at stride 16 and offset 4 need 4 + 2 * 16 + 12 = 48 bytes. For a huge count this sum can
      // wrap, so the next test also compares count - 1 with the number of strides the view can
      // hold.
      const size_t need = a.byteOffset + (a.count - 1) * stride + elem;
      if (a.byteOffset > v.byteLength || need > v.byteLength || (a.count - 1) > (v.byteLength / stride))
        return Fail(std::string(what) + ": accessor " + std::to_string(index) + " runs past its buffer view");
    }
    out = {buf.data() + v.byteOffset + a.byteOffset, stride, a.count, a.componentType, comps, a.normalized};
    return true;
  }

  static Vector3 Mirror(Vector3 v) { return {-v.x, v.y, v.z}; }
  // Mirroring x keeps the sense of a turn about x and reverses turns about y and z, hence the two
  // signs. A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
  static Quaternion Mirror(Quaternion q) { return {q.x, -q.y, -q.z, q.w}; }
  // Computes S * M * S, where S negates x: entries in either row 0 or column 0 change sign, while
  // the corner (0, 0) is negated twice and stays. Matrices mirrored this way still multiply
  // consistently with each other and with mirrored points.
  static Matrix4x4 Mirror(const Matrix4x4& m) {
    Matrix4x4 out = m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if ((r == 0) != (c == 0)) out.at(r, c) = -m.at(r, c);
    return out;
  }
  // Copies the sixteen numbers in the order the file holds them, which in glTF is column by
  // column.
  static Matrix4x4 MatrixOf(const Elements& e, size_t i) {
    Matrix4x4 m;
    for (int k = 0; k < 16; ++k) m.m[k] = static_cast<float>(e.Get(i, k));
    return m;
  }

  // Gives null when the material names no texture or the picture is unusable; neither fails the
  // load. Results are kept by image rather than by texture index, so textures that name the same
  // image share one Texture2D.
  TexturePtr TextureOf(int textureIndex) {
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= g_.textures.size()) return nullptr;
    const int source = g_.textures[textureIndex].source;
    if (source < 0 || static_cast<size_t>(source) >= g_.images.size()) return nullptr;
    if (auto it = textures_.find(source); it != textures_.end()) return it->second;
    const tinygltf::Image& img = g_.images[source];
    TexturePtr tex;
    // The image loader below leaves RGBA8 rows bottom first, as the engine's textures hold them.
    if (img.width > 0 && img.height > 0 && img.component == 4 &&
        img.image.size() == static_cast<size_t>(img.width) * img.height * 4) {
      tex = Texture2D::Create(img.width, img.height);
      if (tex) {
        tex->name = img.name;
        tex->SetPixels32({reinterpret_cast<const Color32*>(img.image.data()), img.image.size() / 4});
        tex->Apply();
      }
    }
    // A null is remembered as well, so an unusable picture is not tried again for the next
    // material.
    textures_[source] = tex;
    return tex;
  }

  bool Materials(Model& m) {
    for (const tinygltf::Material& gm : g_.materials) {
      Material mat;
      mat.name = gm.name;
      const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) mat.baseColor = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
      mat.baseColorTexture = TextureOf(gm.pbrMetallicRoughness.baseColorTexture.index);
      mat.doubleSided = gm.doubleSided;
      m.materials.push_back(std::move(mat));
    }
    return true;
  }

  bool Meshes(Model& m) {
    for (const tinygltf::Mesh& gm : g_.meshes) {
      Mesh mesh;
      mesh.name = gm.name;
      for (const tinygltf::Primitive& gp : gm.primitives) {
        // The library leaves mode at -1 when the file gives none, and glTF's default is triangles.
        if (gp.mode != -1 && gp.mode != TINYGLTF_MODE_TRIANGLES) continue;  // points and lines are not drawn
        MeshPrimitive p;
        auto attr = [&](const char* key) {
          auto it = gp.attributes.find(key);
          return it == gp.attributes.end() ? -1 : it->second;
        };
        Elements pos;
        if (!Read(attr("POSITION"), TINYGLTF_TYPE_VEC3, pos, "POSITION")) return false;
        const size_t n = pos.count;
        for (size_t i = 0; i < n; ++i)
          p.positions.push_back(Mirror(Vector3{float(pos.Get(i, 0)), float(pos.Get(i, 1)), float(pos.Get(i, 2))}));
        if (attr("NORMAL") >= 0) {
          Elements nor;
          if (!Read(attr("NORMAL"), TINYGLTF_TYPE_VEC3, nor, "NORMAL")) return false;
          if (nor.count != n) return Fail("NORMAL: count differs from POSITION");
          for (size_t i = 0; i < n; ++i)
            p.normals.push_back(Mirror(Vector3{float(nor.Get(i, 0)), float(nor.Get(i, 1)), float(nor.Get(i, 2))}));
        } else {
          // Keeps one normal per vertex even when the file has none.
          p.normals.assign(n, Vector3{0, 0, -1});
        }
        if (attr("TEXCOORD_0") >= 0) {
          Elements uv;
          if (!Read(attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, uv, "TEXCOORD_0")) return false;
          if (uv.count != n) return Fail("TEXCOORD_0: count differs from POSITION");
          // glTF's v runs down the picture; the engine's rows run up.
          for (size_t i = 0; i < n; ++i) p.uvs.push_back({float(uv.Get(i, 0)), 1 - float(uv.Get(i, 1))});
        }
        // Either attribute demands the other: the missing one has index -1, which Read refuses.
        if (attr("JOINTS_0") >= 0 || attr("WEIGHTS_0") >= 0) {
          Elements j, w;
          if (!Read(attr("JOINTS_0"), TINYGLTF_TYPE_VEC4, j, "JOINTS_0") ||
              !Read(attr("WEIGHTS_0"), TINYGLTF_TYPE_VEC4, w, "WEIGHTS_0"))
            return false;
          if (j.count != n || w.count != n) return Fail("JOINTS_0/WEIGHTS_0: count differs from POSITION");
          for (size_t i = 0; i < n; ++i) {
            std::array<std::uint16_t, 4> ji{};
            std::array<float, 4> wi{};
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
              const double jv = j.Get(i, k);
              // Checked before the cast, because converting a double outside the 16-bit range is
              // undefined. Whether the slot exists in a skin is settled later in Skins, since a
              // mesh meets its skin only at a node.
              if (jv < 0 || jv > 65535) return Fail("JOINTS_0: joint slot out of range");
              ji[k] = static_cast<std::uint16_t>(jv);
              wi[k] = static_cast<float>(w.Get(i, k));
              sum += wi[k];
            }
            // Scales the weights to add up to 1: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A
            // vertex whose weights are all zero is left as it is, which avoids dividing by zero.
            if (sum > 0)
              for (float& x : wi) x /= sum;
            p.joints.push_back(ji);
            p.weights.push_back(wi);
          }
        }
        if (gp.indices >= 0) {
          Elements idx;
          if (!Read(gp.indices, TINYGLTF_TYPE_SCALAR, idx, "indices")) return false;
          for (size_t i = 0; i < idx.count; ++i) {
            const double v = idx.Get(i, 0);
            // Whatever passes names a stored vertex, so the cast below fits and the index can be
            // used on positions, normals and, when present, uvs and joints.
            if (v < 0 || v >= static_cast<double>(n)) return Fail("indices: vertex index out of range");
            p.indices.push_back(static_cast<std::uint32_t>(v));
          }
        } else {
          for (size_t i = 0; i < n; ++i) p.indices.push_back(static_cast<std::uint32_t>(i));
        }
        // Drops one or two leftover indices that make no whole triangle, so 8 become 6. The swap
        // below reaches i + 2 and relies on this.
        p.indices.resize(p.indices.size() / 3 * 3);
        // The mirror turns every triangle's winding; swapping two corners turns it back.
        for (size_t i = 0; i < p.indices.size(); i += 3) std::swap(p.indices[i + 1], p.indices[i + 2]);
        // A negative material passes and is stored unchanged: the primitive names none.
        if (gp.material >= static_cast<int>(m.materials.size())) return Fail("primitive names a missing material");
        p.material = gp.material;
        mesh.primitives.push_back(std::move(p));
      }
      m.meshes.push_back(std::move(mesh));
    }
    return true;
  }

  bool Nodes(Model& m) {
    const size_t count = g_.nodes.size();
    // Sized before the loop because a node writes its index into children that may come later in
    // the list; it also keeps the reference n valid throughout.
    m.nodes.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const tinygltf::Node& gn = g_.nodes[i];
      ModelNode& n = m.nodes[i];
      n.name = gn.name.empty() ? "node" + std::to_string(i) : gn.name;
      // A full matrix takes precedence over separate translation, rotation and scale. It is
      // mirrored first and then taken apart, so both branches leave n in the engine's space.
      if (gn.matrix.size() == 16) {
        Matrix4x4 mat;
        for (int k = 0; k < 16; ++k) mat.m[k] = static_cast<float>(gn.matrix[k]);
        Mirror(mat).Decompose(n.position, n.rotation, n.scale);
      } else {
        if (gn.translation.size() == 3)
          n.position = Mirror(Vector3{float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])});
        if (gn.rotation.size() == 4)
          n.rotation = Mirror(Quaternion{float(gn.rotation[0]), float(gn.rotation[1]), float(gn.rotation[2]),
                                         float(gn.rotation[3])})
                           .Normalized();
        // Scale along the axes is unchanged by the mirror, so no sign is flipped.
        if (gn.scale.size() == 3) n.scale = {float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2])};
      }
      // Skins are counted in the parsed file because m.skins is still empty at this point.
      // Negative indices mean none and pass.
      if (gn.mesh >= static_cast<int>(m.meshes.size()) || gn.skin >= static_cast<int>(g_.skins.size()))
        return Fail("node " + std::to_string(i) + " names a missing mesh or skin");
      n.mesh = gn.mesh;
      // A skin on a node without a mesh has nothing to deform and is dropped.
      n.skin = gn.mesh >= 0 ? gn.skin : -1;
      for (int c : gn.children) {
        // A child that already has a parent is refused, whether two nodes claim it or one lists it
        // twice, so a node has at most one parent.
        if (c < 0 || static_cast<size_t>(c) >= count || m.nodes[c].parent >= 0 || static_cast<size_t>(c) == i)
          return Fail("node " + std::to_string(i) + " has a bad child " + std::to_string(c));
        m.nodes[c].parent = static_cast<int>(i);
        n.children.push_back(c);
      }
    }
    // The tree may not loop back on itself.
    for (size_t i = 0; i < count; ++i) {
      size_t steps = 0;
      // A walk up a proper tree takes fewer steps than there are nodes, so exceeding count proves
      // a loop. With two nodes that are each other's parent, the third step gives 3 > 2 and fails.
      for (int p = m.nodes[i].parent; p >= 0; p = m.nodes[p].parent)
        if (++steps > count) return Fail("the node tree has a cycle");
    }
    // Without a default scene the first one is used. If that scene does not exist either, the
    // parentless nodes become the roots.
    const int scene = g_.defaultScene >= 0 ? g_.defaultScene : 0;
    if (static_cast<size_t>(scene) < g_.scenes.size()) {
      // Listed nodes that have a parent are left out, since they are already reached through it.
      for (int r : g_.scenes[scene].nodes)
        if (r >= 0 && static_cast<size_t>(r) < count && m.nodes[r].parent < 0) m.roots.push_back(r);
    } else {
      for (size_t i = 0; i < count; ++i)
        if (m.nodes[i].parent < 0) m.roots.push_back(static_cast<int>(i));
    }
    return true;
  }

  bool Skins(Model& m) {
    for (const tinygltf::Skin& gs : g_.skins) {
      Skin s;
      s.name = gs.name;
      for (int j : gs.joints) {
        if (j < 0 || static_cast<size_t>(j) >= m.nodes.size()) return Fail("skin names a missing joint");
        s.joints.push_back(j);
      }
      if (gs.inverseBindMatrices >= 0) {
        Elements e;
        if (!Read(gs.inverseBindMatrices, TINYGLTF_TYPE_MAT4, e, "inverseBindMatrices")) return false;
        // Extra matrices are allowed and ignored; too few would leave a joint without one.
        if (e.count < s.joints.size()) return Fail("inverseBindMatrices: fewer matrices than joints");
        for (size_t i = 0; i < s.joints.size(); ++i) s.inverseBindMatrices.push_back(Mirror(MatrixOf(e, i)));
      } else {
        s.inverseBindMatrices.assign(s.joints.size(), Matrix4x4{});
      }
      m.skins.push_back(std::move(s));
    }
    // Joint slots of the skinned primitives must name joints of their skin.
    for (const ModelNode& n : m.nodes) {
      if (n.mesh < 0) continue;
      // A mesh on a node without a skin counts as having 0 joints, so a positive weight there is
      // refused. With 3 joints, slots 0 to 2 pass. Slots of zero weight are not checked and may
      // hold a number beyond the skin, so code that uses them must look at the weight first. A
      // mesh shared by several nodes is checked against the skin of each.
      const size_t joints = n.skin >= 0 ? m.skins[n.skin].joints.size() : 0;
      for (const MeshPrimitive& p : m.meshes[n.mesh].primitives)
        for (size_t v = 0; v < p.joints.size(); ++v)
          for (int k = 0; k < 4; ++k)
            if (p.weights[v][k] > 0 && p.joints[v][k] >= joints) return Fail("a vertex names a joint its skin lacks");
    }
    return true;
  }

  bool Clips(Model& m) {
    for (const tinygltf::Animation& ga : g_.animations) {
      AnimationClip clip;
      clip.name = ga.name;
      for (const tinygltf::AnimationChannel& gc : ga.channels) {
        AnimationChannel ch;
        if (gc.target_path == "translation")
          ch.path = AnimationChannel::Path::Translation;
        else if (gc.target_path == "rotation")
          ch.path = AnimationChannel::Path::Rotation;
        else if (gc.target_path == "scale")
          ch.path = AnimationChannel::Path::Scale;
        else
          continue;  // morph weights are not supported
        if (gc.target_node < 0 || static_cast<size_t>(gc.target_node) >= m.nodes.size() || gc.sampler < 0 ||
            static_cast<size_t>(gc.sampler) >= ga.samplers.size())
          return Fail("animation " + ga.name + ": channel without a node or sampler");
        const tinygltf::AnimationSampler& gs = ga.samplers[gc.sampler];
        ch.node = gc.target_node;
        // Only STEP sets this; a cubic channel leaves it false, like a linear one.
        ch.step = gs.interpolation == "STEP";
        const bool cubic = gs.interpolation == "CUBICSPLINE";
        Elements in, out;
        if (!Read(gs.input, TINYGLTF_TYPE_SCALAR, in, "animation input")) return false;
        const bool rot = ch.path == AnimationChannel::Path::Rotation;
        if (!Read(gs.output, rot ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, out, "animation output")) return false;
        // A cubic spline stores three outputs per key (in-tangent, value, out-tangent), so 4 keys
        // need 12 outputs. This equality is what keeps the index k below within out.count.
        if (out.count != in.count * (cubic ? 3 : 1)) return Fail("animation " + ga.name + ": key counts differ");
        for (size_t i = 0; i < in.count; ++i) {
          const float t = static_cast<float>(in.Get(i, 0));
          // Equal times are accepted. The test is written as a negation so that a NaN after the
          // first key, which compares false with everything, is refused too.
          if (!ch.times.empty() && !(t >= ch.times.back())) return Fail("animation " + ga.name + ": key times go back");
          ch.times.push_back(t);
          // For a cubic channel, key 2 reads output 3 * 2 + 1 = 7.
          const size_t k = cubic ? 3 * i + 1 : i;  // a spline's key value sits between its tangents
          Vector4 v{float(out.Get(k, 0)), float(out.Get(k, 1)), float(out.Get(k, 2)), rot ? float(out.Get(k, 3)) : 0};
          if (rot) {
            // Keys get the same mirror as the nodes' rest placement, so that an animated node
            // stays in the same space as a resting one. Scale keys need no change.
            Quaternion q = Mirror(Quaternion{v.x, v.y, v.z, v.w}).Normalized();
            v = {q.x, q.y, q.z, q.w};
          } else if (ch.path == AnimationChannel::Path::Translation) {
            v.x = -v.x;
          }
          ch.values.push_back(v);
        }
        // The clip lasts as long as its longest channel: channels ending at 1.5 and 2 give a
        // length of 2.
        if (!ch.times.empty()) clip.length = std::max(clip.length, ch.times.back());
        clip.channels.push_back(std::move(ch));
      }
      m.clips.push_back(std::move(clip));
    }
    return true;
  }

  const tinygltf::Model& g_;
  std::string error_;
  // Textures already made, by image index, including nulls for unusable pictures.
  std::map<int, TexturePtr> textures_;
};

// Pictures inside the file go through the engine's picture codec, rows bottom first.
bool LoadImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int, const unsigned char* bytes,
               int size, void*) {
  auto picture = DecodePng({bytes, static_cast<size_t>(size)});
  if (!picture) {
    // A picture that cannot be read leaves its material untextured rather than losing the model.
    image->width = image->height = 0;
    // Returning true lets the library carry on, and the zero size set above makes TextureOf give
    // null for this image.
    if (err) err->clear();
    return true;
  }
  image->width = picture->width;
  image->height = picture->height;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  const auto* raw = reinterpret_cast<const unsigned char*>(picture->pixels.data());
  // Four bytes per pixel, matching the size that TextureOf checks before it makes a texture.
  image->image.assign(raw, raw + picture->pixels.size() * 4);
  return true;
}

// Common end of both loaders. A failed parse reports the library's text, or a general one when it
// gave none; a failed conversion reports Converter's reason. Both are prefixed with the model's
// name.
ModelPtr Finish(bool ok, const tinygltf::Model& g, const std::string& name, const std::string& err, std::string& error) {
  if (!ok) {
    error = name + ": " + (err.empty() ? std::string("not a glTF 2.0 file") : err);
    return nullptr;
  }
  std::string why;
  ModelPtr m = Converter(g).Convert(name, why);
  if (!m) error = name + ": " + why;
  return m;
}

// The JSON parser beneath the library recurses once per nested array or object, so a file
// nesting thousands deep would overflow the stack: the depth is counted before parsing.
constexpr int kMaxJsonNesting = 128;

// Follows only strings and brackets and does not validate the JSON. Brackets inside strings do not
// count, and a backslash shields the next character, so an escaped quote does not end the string.
// 128 open levels pass and the 129th is refused; empty text passes.
bool JsonNestsWithinBound(std::string_view json) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : json) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// Assembles the number byte by byte, lowest first, so neither alignment nor the host's byte order
// matters: 10 02 00 00 in hex gives 0x210, or 528.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The JSON chunk of a .glb ("glTF", version, length, then the chunk of type "JSON"); empty
// when the bytes hold none, which the library then refuses by itself.
std::string_view GlbJson(std::span<const std::uint8_t> b) {
  // The 20 bytes are the 12-byte file header and the first chunk's 8-byte header, with its length
  // at 12 and its type at 16. This test also keeps the subtraction below from wrapping.
  if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0 || std::memcmp(b.data() + 16, "JSON", 4) != 0) return {};
  const std::uint64_t length = Le32(b.data() + 12);
  if (length > b.size() - 20) return {};
  return {reinterpret_cast<const char*>(b.data() + 20), static_cast<std::size_t>(length)};
}

// True means refused, with error filled in. It must run before the library parses, as the parse is
// what recurses.
bool RefuseDeepJson(std::string_view json, const std::string& name, std::string& error) {
  if (JsonNestsWithinBound(json)) return false;
  error = name + ": the JSON nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
  return true;
}

// The file name without folder or last extension: "models/fox.v2.glb" gives "fox.v2".
std::string StemOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

ModelPtr GltfModelCodec::LoadFile(const std::string& path, std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&LoadImage, nullptr);
  tinygltf::Model g;
  std::string err, warn;
  // The match is on lower-case ".glb" alone; other names are parsed as JSON text.
  const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  // Read once here, checked, and handed over from memory: the file the library parses is the
  // one that was checked.
  constexpr std::size_t kMaxFigureBytes = 256u << 20;
  ErrorOr<std::string> read = ReadRegularFile(path, kMaxFigureBytes);
  if (!read) {
    error = StemOf(path) + ": " + read.error().message();
    return nullptr;
  }
  const std::string& bytes = *read;
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (RefuseDeepJson(binary ? GlbJson(span) : std::string_view(bytes), StemOf(path), error)) return nullptr;
  // Where the library looks for buffers and pictures the file refers to: "models/fox.gltf" gives
  // "models", and a bare "fox.gltf" gives the current folder.
  const std::string folder = path.find('/') == std::string::npos ? std::string(".") : path.substr(0, path.find_last_of('/'));
  // The library takes the length as an unsigned int, so the size is bounded before the cast. A
  // larger input skips the parse and goes to Finish as a failure.
  const bool ok = bytes.size() <= 0x7fffffff &&
                  (binary ? loader.LoadBinaryFromMemory(&g, &err, &warn, span.data(), static_cast<unsigned int>(span.size()), folder)
                          : loader.LoadASCIIFromString(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), folder));
  return Finish(ok, g, StemOf(path), err, error);
}

ModelPtr GltfModelCodec::DecodeGlb(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&LoadImage, nullptr);
  tinygltf::Model g;
  std::string err, warn;
  // Bytes that are no .glb yield empty JSON here, which passes, and the library then reports the
  // failure.
  if (RefuseDeepJson(GlbJson(bytes), name, error)) return nullptr;
  const bool ok = bytes.size() <= 0x7fffffff &&
                  loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()));
  return Finish(ok, g, name, err, error);
}

}  // namespace arbook::gltf

/*
 * Turns the scene's mesh renderers into a sorted list of draws and plays that list back through
 * OpenGL. Gather works on the main thread without touching GL: Collect culls each primitive by its
 * projected bounds and settles its facing, colour and blending. Draw then picks one of four shader
 * variants per item and uploads geometry and textures the first time they are needed. The caches
 * are keyed by address and hold weak pointers, so that an address used again is noticed. Start
 * must succeed before Draw, and Release must come before the context ends.
 */
#include "platform/backends/gles/gles_mesh_pass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <span>

#include "platform/backends/gles/gl_program.h"
#include "platform/engine/engine.h"

namespace arbook::gles {

namespace {

// Must equal the size of uJoints in the vertex shader. Uploaded joint indexes, joint matrices and
// bounds are all limited by it.
constexpr int kMaxJoints = 64;

// One source for every program; SKINNED and TEXTURED pick the variant, so that a draw runs
// no skinning or texture code it does not need (the software rasteriser pays for every
// instruction and every varying, per vertex or per pixel).
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
#ifdef TEXTURED
layout(location = 2) in vec2 aUv;
out vec2 vUv;
#endif
#ifdef SKINNED
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uJoints[64];
#else
uniform mat4 uModel;
#endif
uniform mat4 uViewProj;
uniform vec3 uToLight;
out float vLight;
void main() {
#ifdef SKINNED
  mat4 m = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
           aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
#else
  mat4 m = uModel;
#endif
  // Lit per vertex: the software rasteriser spends most of a frame on fragments, and the
  // figures' smooth round shapes look the same either way.
  vLight = 0.5 + 0.55 * max(dot(normalize(mat3(m) * aNormal), uToLight), 0.0);
#ifdef TEXTURED
  vUv = aUv;
#endif
  gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

// vLight runs from 0.5 to 1.05, so a fully lit white would pass 1 and is capped. Alpha is not lit.
// The precision line is needed because GLSL ES gives fragment shaders no default for floats.
const char* kFragmentShader = R"(
precision mediump float;
in float vLight;
uniform vec4 uColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 outColor;
void main() {
  vec4 base = uColor;
#ifdef TEXTURED
  base *= texture(uTexture, vUv);
#endif
  outColor = vec4(min(base.rgb * vLight, vec3(1.0)), base.a);
}
)";


// One primitive on the GPU: interleaved position, normal, uv, joints, weights.
struct GpuPrimitive {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

struct GpuModel {
  // Weak, so that the cache does not keep a model alive; Draw frees the GL objects once it has
  // expired.
  std::weak_ptr<const Model> model;
  std::map<const MeshPrimitive*, GpuPrimitive> primitives;
};

struct GpuTexture {
  std::weak_ptr<Texture2D> texture;
  // The texture's revision at the last upload; a different one means that its pixels must be sent
  // again.
  std::uint64_t revision = 0;
  GLuint name = 0;
};

// The bounds of a model's primitives, kept on the main thread while the model lives.
struct ModelBounds {
  std::weak_ptr<const Model> model;
  std::map<const MeshPrimitive*, PrimitiveBounds> primitives;
};

// A linked variant of the mesh program and where its uniforms are.
struct MeshProgram {
  GLuint id = 0;
  // A variant lacks some of these (no uModel when skinned, no uJoints otherwise). Their location
  // is then -1, which GL ignores when a uniform is set.
  GLint uViewProj = -1, uModel = -1, uJoints = -1, uColor = -1, uTexture = -1, uToLight = -1;
};

// The sign of the turn a matrix gives: a mirror shows every face's corners the other way round.
float Handedness(const Matrix4x4& m) {
  // The determinant of the upper 3x3 part. A scale of (-1, 1, 1) gives -1, a mirror; a scale with
  // a 0 in it gives 0, where no side can be told.
  const float d = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                  m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                  m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  return d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f;
}

}  // namespace

struct MeshPass::State {
  // Bits of the index into programs_: 0 is plain, 1 skinned, 2 textured and 3 both.
  static constexpr int kSkinned = 1, kTextured = 2;

  ErrorOr<void> Start() {
    for (int v = 0; v < 4; ++v) {
      // The version line has to come first in a GLSL ES source, so the defines follow it and the
      // shared source comes last.
      std::string defines = "#version 300 es\n";
      if (v & kSkinned) defines += "#define SKINNED 1\n";
      if (v & kTextured) defines += "#define TEXTURED 1\n";
      MeshProgram& p = programs_[v];
      const ErrorOr<unsigned> linked = LinkProgram((defines + kVertexShader).c_str(), (defines + kFragmentShader).c_str());
      if (!linked) return linked.error();
      p.id = *linked;
      p.uViewProj = glGetUniformLocation(p.id, "uViewProj");
      p.uModel = glGetUniformLocation(p.id, "uModel");
      p.uJoints = glGetUniformLocation(p.id, "uJoints");
      p.uColor = glGetUniformLocation(p.id, "uColor");
      p.uTexture = glGetUniformLocation(p.id, "uTexture");
      p.uToLight = glGetUniformLocation(p.id, "uToLight");
    }
    return Ok();
  }

  // Without a current engine the frame has a background and a camera but no items. The light is
  // turned with the camera, so it stays put relative to the viewer.
  MeshFrame Gather(const Camera& camera, int width, int height) {
    MeshFrame frame;
    frame.width = width;
    frame.height = height;
    const Color bg = camera.backgroundColor;
    frame.background = Color{bg.r, bg.g, bg.b, 1}.To32();
    frame.viewProj = camera.ProjectionMatrixFor(width, height) * camera.worldToCameraMatrix();
    // The light comes from above and a little to the left of the viewer.
    frame.toLight = camera.transform().rotation() * Vector3{-0.35f, 0.6f, -1.0f}.normalized();
    if (Engine* engine = Engine::Current()) {
      DropExpiredBounds();
      for (MeshRenderer* r : engine->FindObjectsOfType<MeshRenderer>()) Collect(*r, frame);
    }
    // Near figures first, so that the depth test spares the pixels they hide; see-through
    // ones last, farthest first, over what is behind them.
    std::stable_sort(frame.items.begin(), frame.items.end(), [](const MeshDraw& a, const MeshDraw& b) {
      // Opaque items at depths 5 and 2 and blended ones at 3 and 7 come out as 2, 5, 7, 3. Being
      // stable, the sort keeps equal depths in the order they were gathered.
      if (a.blended != b.blended) return !a.blended;
      return a.blended ? a.nearest > b.nearest : a.nearest < b.nearest;
    });
    return frame;
  }

  // Expired models are freed here rather than in Gather, because deleting GL objects needs the
  // context. Nothing here clears the colour or depth buffer; that is left to the caller.
  void Draw(const MeshFrame& frame) {
    for (auto it = models_.begin(); it != models_.end();) {
      if (it->second.model.expired()) {
        Release(it->second);
        it = models_.erase(it);
      } else {
        ++it;
      }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Closed shapes show only their fronts: faces turned away are hidden behind them anyway.
    glCullFace(GL_BACK);
    // Uniforms belong to a program, so the frame's camera and light are set again at each switch.
    // Starting from null also renews them for every new frame.
    const MeshProgram* current = nullptr;
    for (const MeshDraw& item : frame.items) {
      const bool skin = item.jointCount > 0;
      const MeshProgram& prog = programs_[(skin ? kSkinned : 0) | (item.texture ? kTextured : 0)];
      if (&prog != current) {
        current = &prog;
        glUseProgram(prog.id);
        // Not transposed, so m must hold the matrix column by column.
        glUniformMatrix4fv(prog.uViewProj, 1, GL_FALSE, frame.viewProj.m);
        glUniform3f(prog.uToLight, frame.toLight.x, frame.toLight.y, frame.toLight.z);
        if (item.texture) glUniform1i(prog.uTexture, 0);
      }
      // The skinned shader has no model matrix: the joint matrices alone must take a vertex from
      // the mesh into the world.
      if (skin)
        glUniformMatrix4fv(prog.uJoints, static_cast<GLsizei>(item.jointCount), GL_FALSE, frame.joints[item.jointsFrom].m);
      else
        glUniformMatrix4fv(prog.uModel, 1, GL_FALSE, item.modelMatrix.m);
      const Color c = item.colour;
      glUniform4f(prog.uColor, c.r, c.g, c.b, c.a);
      // Blending reads the frame back for every fragment; only see-through colours need it.
      if (item.blended)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      if (item.facing == Facing::Both) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(item.facing == Facing::Clockwise ? GL_CW : GL_CCW);
      }
      if (item.texture) {
        glActiveTexture(GL_TEXTURE0);
        // TextureName may bind and upload, which acts on the active unit, so unit 0 is chosen
        // first.
        glBindTexture(GL_TEXTURE_2D, TextureName(item.texture));
      }
      GpuPrimitive* g = Upload(item.model, *item.primitive);
      // Bound only after Upload, which leaves no vertex array bound when it has made a new one.
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
  }

  // Leaves bounds_ alone, since that belongs to the main thread. The programs are reset to id 0,
  // so Start has to run again before another Draw.
  void Release() {
    for (auto& [_, m] : models_) Release(m);
    models_.clear();
    for (auto& [_, t] : textures_) glDeleteTextures(1, &t.name);
    textures_.clear();
    for (MeshProgram& p : programs_)
      if (p.id) glDeleteProgram(p.id);
    for (MeshProgram& p : programs_) p = MeshProgram{};
  }

  static void Release(GpuModel& m) {
    for (auto& [_, p] : m.primitives) {
      glDeleteVertexArrays(1, &p.vao);
      glDeleteBuffers(1, &p.vbo);
      glDeleteBuffers(1, &p.ibo);
    }
    m.primitives.clear();
  }

  // Uploads a primitive once and finds it by address afterwards, so its geometry must not change
  // while the model lives. The pointer stays valid until the model's entry is released, because a
  // std::map does not move its elements.
  GpuPrimitive* Upload(const ModelPtr& model, const MeshPrimitive& p) {
    GpuModel& gm = models_[model.get()];
    if (gm.model.lock() != model) {
      // A new model at a freed model's address: drop what belonged to the old one.
      Release(gm);
      gm.model = model;
    }
    auto it = gm.primitives.find(&p);
    if (it != gm.primitives.end()) return &it->second;
    const size_t n = p.positions.size();
    std::vector<float> v;
    // 16 floats a vertex: 3 position, 3 normal, 2 uv, 4 joints and 4 weights.
    v.reserve(n * 16);
    for (size_t i = 0; i < n; ++i) {
      const Vector3 pos = p.positions[i];
      const Vector3 nor = i < p.normals.size() ? p.normals[i] : Vector3{0, 0, -1};
      const Vector2 uv = i < p.uvs.size() ? p.uvs[i] : Vector2{};
      v.insert(v.end(), {pos.x, pos.y, pos.z, nor.x, nor.y, nor.z, uv.x, uv.y});
      if (i < p.joints.size() && i < p.weights.size()) {
        // Capped at 63, so that the shader does not index past the end of uJoints.
        for (int k = 0; k < 4; ++k) v.push_back(static_cast<float>(std::min<int>(p.joints[i][k], kMaxJoints - 1)));
        for (int k = 0; k < 4; ++k) v.push_back(p.weights[i][k]);
      } else {
        // A vertex without joints follows joint 0 with weight 1. With all weights 0 the blended
        // matrix would be zero and the vertex would lose its position.
        v.insert(v.end(), {0, 0, 0, 0, 1, 0, 0, 0});
      }
    }
    ++uploads;
    GpuPrimitive g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 16 * sizeof(float);
    const int sizes[5] = {3, 3, 2, 4, 4};
    size_t offset = 0;
    // Attribute a is the shader's layout location a. The offsets come to 0, 12, 24, 32 and 48
    // bytes in a stride of 64.
    for (int a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += sizes[a];
    }
    glGenBuffers(1, &g.ibo);
    // The vertex array records this binding, so it must still be bound here; Draw then needs to
    // bind only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)),
                 p.indices.data(), GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(p.indices.size());
    glBindVertexArray(0);
    return &(gm.primitives[&p] = g);
  }

  GLuint TextureName(const TexturePtr& tex) {
    GpuTexture& t = textures_[tex.get()];
    // Sends the pixels for a new texture, for another one at a used address, or when the revision
    // has moved on. An existing name is kept and its whole image replaced.
    if (t.texture.lock() != tex || t.revision != tex->revision() || !t.name) {
      if (!t.name) glGenTextures(1, &t.name);
      ++uploads;
      glBindTexture(GL_TEXTURE_2D, t.name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->GetPixels32().data());
      t.texture = tex;
      t.revision = tex->revision();
    }
    return t.name;
  }

  void DropExpiredBounds() {
    for (auto it = bounds_.begin(); it != bounds_.end();)
      it = it->second.model.expired() ? bounds_.erase(it) : std::next(it);
  }

  // Computes a primitive's bounds once and keeps them until the model is gone. The reference
  // points into bounds_, so it lasts only until the entry is dropped.
  const PrimitiveBounds& BoundsOf(const ModelPtr& model, const MeshPrimitive& p) {
    ModelBounds& mb = bounds_[model.get()];
    if (mb.model.lock() != model) {
      mb.primitives.clear();
      mb.model = model;
    }
    auto it = mb.primitives.find(&p);
    if (it == mb.primitives.end()) it = mb.primitives.emplace(&p, PrimitiveBounds::Of(p, kMaxJoints)).first;
    return it->second;
  }

  void Collect(const MeshRenderer& r, MeshFrame& frame) {
    if (!r.visible()) return;
    const Mesh* mesh = r.mesh();
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r);
    MeshDraw base;
    base.model = r.model;
    base.modelMatrix = r.ModelMatrix();
    float turn = Handedness(base.modelMatrix);
    if (skinned && mesh->skinned()) {
      std::vector<Matrix4x4> joints = skinned->JointMatrices();
      if (joints.size() > static_cast<size_t>(kMaxJoints)) joints.resize(kMaxJoints);
      // With no joint matrices jointCount stays 0, and the mesh is drawn unskinned with its model
      // matrix.
      if (!joints.empty()) {
        // An index, not a pointer, because frame.joints may move as later meshes add to it. If 10
        // matrices are there already, a mesh with 24 gets jointsFrom 10 and jointCount 24.
        base.jointsFrom = frame.joints.size();
        base.jointCount = joints.size();
        frame.joints.insert(frame.joints.end(), joints.begin(), joints.end());
        // Every joint must turn faces the same way for one facing to hold for the mesh.
        turn = Handedness(joints[0]);
        for (const Matrix4x4& j : joints)
          if (Handedness(j) != turn) turn = 0;
      }
    }
    // An unmirrored mesh has clockwise fronts and a mirrored one anticlockwise. A turn of 0, from
    // a flat matrix or joints that disagree, shows both sides.
    base.facing = turn > 0 ? Facing::Clockwise : turn < 0 ? Facing::Anticlockwise : Facing::Both;
    // Taken only after the insert above, which may have moved the storage.
    const std::span<const Matrix4x4> joints(frame.joints.data() + base.jointsFrom, base.jointCount);
    for (const MeshPrimitive& p : mesh->primitives) {
      if (p.indices.empty()) continue;
      // Also sets base.nearest, which the sort needs, so this must come before base is copied into
      // item. Without a model there are no cached bounds, and the whole frame counts as covered.
      const PixelRect rect = base.model ? ProjectBounds(BoundsOf(base.model, p), frame.viewProj, base.modelMatrix,
                                                        joints, frame.width, frame.height, &base.nearest)
                                        : PixelRect{0, 0, frame.width, frame.height};
      // Wholly off the screen: nothing of it can show.
      if (rect.empty()) continue;
      frame.rect.Add(rect);
      MeshDraw item = base;
      item.primitive = &p;
      const Material* mat = r.MaterialOf(p);
      item.colour = mat ? mat->baseColor : Color{1, 1, 1, 1};
      // Without uvs every vertex would sample the same corner of the texture, so the base colour
      // is used alone.
      if (mat && mat->baseColorTexture && !p.uvs.empty()) item.texture = mat->baseColorTexture;
      if (mat && mat->doubleSided) item.facing = Facing::Both;
      // A texture may hold see-through pixels, so a textured item counts as blended even when its
      // colour has alpha 1.
      item.blended = item.colour.a < 1 || item.texture;
      frame.items.push_back(std::move(item));
    }
  }

  MeshProgram programs_[4];
  std::map<const Model*, GpuModel> models_;          // the context's thread
  std::map<const Texture2D*, GpuTexture> textures_;  // the context's thread
  std::map<const Model*, ModelBounds> bounds_;       // main thread
  std::uint64_t uploads = 0;
};

MeshPass::MeshPass() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete. It frees no GL objects; Release must have done that on
// the context's thread.
MeshPass::~MeshPass() = default;
ErrorOr<void> MeshPass::Start() { return state_->Start(); }
MeshFrame MeshPass::Gather(const Camera& camera, int width, int height) { return state_->Gather(camera, width, height); }
void MeshPass::Draw(const MeshFrame& frame) { state_->Draw(frame); }
void MeshPass::Release() { state_->Release(); }
std::uint64_t MeshPass::uploads() const { return state_->uploads; }

}  // namespace arbook::gles

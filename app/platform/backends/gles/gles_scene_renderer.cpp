#include "platform/backends/gles/gles_scene_renderer.h"

#include <GLES3/gl3.h>

#include <map>
#include <vector>

#include "platform/backends/gles/gl_thread.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"

namespace arbook::gles {

namespace {

constexpr int kMaxJoints = 64;

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform bool uSkinned;
uniform mat4 uJoints[64];
uniform vec3 uToLight;
out float vLight;
out vec2 vUv;
void main() {
  mat4 m = uModel;
  if (uSkinned) {
    m = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
        aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
  }
  // Lit per vertex: the software rasteriser spends most of a frame on fragments, and the
  // figures' smooth round shapes look the same either way.
  vLight = 0.5 + 0.55 * max(dot(normalize(mat3(m) * aNormal), uToLight), 0.0);
  vUv = aUv;
  gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in float vLight;
in vec2 vUv;
uniform vec4 uColor;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  vec4 base = uColor;
  if (uTextured) base *= texture(uTexture, vUv);
  outColor = vec4(min(base.rgb * vLight, vec3(1.0)), base.a);
}
)";

const char* kBackdropVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBackdropFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv); }
)";

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// One primitive on the GPU: interleaved position, normal, uv, joints, weights.
struct GpuPrimitive {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

struct GpuModel {
  std::weak_ptr<const Model> model;
  std::map<const MeshPrimitive*, GpuPrimitive> primitives;
};

struct GpuTexture {
  std::weak_ptr<Texture2D> texture;
  std::uint64_t revision = 0;
  GLuint name = 0;
};

// One draw of a primitive, as gathered from the scene on the main thread.
struct DrawItem {
  ModelPtr model;  // keeps the primitive alive while it is drawn
  const MeshPrimitive* primitive = nullptr;
  Color colour;
  TexturePtr texture;  // null: the base colour alone
  Matrix4x4 modelMatrix;
  size_t jointsFrom = 0, jointCount = 0;  // into Frame::joints; no joints: not skinned
};

struct Frame {
  int width = 0, height = 0;
  Color background;
  Picture backdrop;  // empty: the background colour
  Matrix4x4 viewProj;
  Vector3 toLight;
  std::vector<DrawItem> items;
  std::vector<Matrix4x4> joints;
};

class GlesSceneRenderer : public SceneRenderer {
 public:
  explicit GlesSceneRenderer(GlThread* gl) : gl_(gl) {}
  ~GlesSceneRenderer() override {
    gl_->Run([this] {
      for (auto& [_, m] : models_) Release(m);
      for (auto& [_, t] : textures_) glDeleteTextures(1, &t.name);
      if (backdropTexture_) glDeleteTextures(1, &backdropTexture_);
      ReleaseTarget();
      if (program_) glDeleteProgram(program_);
      if (backdropProgram_) glDeleteProgram(backdropProgram_);
      if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
      glFinish();
    });
  }

  bool Start(std::string& error) {
    bool ok = false;
    gl_->Run([&] { ok = StartOnGlThread(error); });
    return ok;
  }

  bool StartOnGlThread(std::string& error) {
    program_ = Link(kVertexShader, kFragmentShader, error);
    backdropProgram_ = program_ ? Link(kBackdropVertex, kBackdropFragment, error) : 0;
    if (!program_ || !backdropProgram_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uSkinned_ = glGetUniformLocation(program_, "uSkinned");
    uJoints_ = glGetUniformLocation(program_, "uJoints");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uTextured_ = glGetUniformLocation(program_, "uTextured");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    uToLight_ = glGetUniformLocation(program_, "uToLight");
    glGenVertexArrays(1, &emptyVao_);
    return true;
  }

  bool drawsScene() const override { return true; }

  // Gathers what to draw on the main thread (the scene is only read there), then draws it on
  // the GL thread while the main thread waits.
  Picture Render(const Camera& camera, int width, int height, const Picture* backdrop) override {
    Picture out;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return out;
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.background = camera.backgroundColor;
    if (backdrop && !backdrop->empty()) frame.backdrop = BackdropPicture(camera.backgroundColor, width, height, backdrop);
    frame.viewProj = camera.ProjectionMatrixFor(width, height) * camera.worldToCameraMatrix();
    // The light comes from above and a little to the left of the viewer.
    frame.toLight = camera.transform().rotation() * Vector3{-0.35f, 0.6f, -1.0f}.normalized();
    if (Engine* engine = Engine::Current())
      for (MeshRenderer* r : engine->FindObjectsOfType<MeshRenderer>()) Collect(*r, frame);
    gl_->Run([&] { out = Draw(frame); });
    return out;
  }

 private:
  static void Release(GpuModel& m) {
    for (auto& [_, p] : m.primitives) {
      glDeleteVertexArrays(1, &p.vao);
      glDeleteBuffers(1, &p.vbo);
      glDeleteBuffers(1, &p.ibo);
    }
    m.primitives.clear();
  }

  bool Target(int width, int height) {
    if (fbo_ && width == width_ && height == height_) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
      return true;
    }
    ReleaseTarget();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      ReleaseTarget();
      return false;
    }
    width_ = width;
    height_ = height;
    return true;
  }

  void ReleaseTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
  }

  void DrawBackdrop(const Picture& frame) {
    if (!backdropTexture_) glGenTextures(1, &backdropTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backdropTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame.width, frame.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(backdropProgram_);
    glUniform1i(glGetUniformLocation(backdropProgram_, "uTexture"), 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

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
    v.reserve(n * 16);
    for (size_t i = 0; i < n; ++i) {
      const Vector3 pos = p.positions[i];
      const Vector3 nor = i < p.normals.size() ? p.normals[i] : Vector3{0, 0, -1};
      const Vector2 uv = i < p.uvs.size() ? p.uvs[i] : Vector2{};
      v.insert(v.end(), {pos.x, pos.y, pos.z, nor.x, nor.y, nor.z, uv.x, uv.y});
      if (i < p.joints.size() && i < p.weights.size()) {
        for (int k = 0; k < 4; ++k) v.push_back(static_cast<float>(std::min<int>(p.joints[i][k], kMaxJoints - 1)));
        for (int k = 0; k < 4; ++k) v.push_back(p.weights[i][k]);
      } else {
        v.insert(v.end(), {0, 0, 0, 0, 1, 0, 0, 0});
      }
    }
    GpuPrimitive g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 16 * sizeof(float);
    const int sizes[5] = {3, 3, 2, 4, 4};
    size_t offset = 0;
    for (int a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += sizes[a];
    }
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)),
                 p.indices.data(), GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(p.indices.size());
    glBindVertexArray(0);
    return &(gm.primitives[&p] = g);
  }

  GLuint TextureName(const TexturePtr& tex) {
    GpuTexture& t = textures_[tex.get()];
    if (t.texture.lock() != tex || t.revision != tex->revision() || !t.name) {
      if (!t.name) glGenTextures(1, &t.name);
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

  void Collect(const MeshRenderer& r, Frame& frame) const {
    if (!r.visible()) return;
    const Mesh* mesh = r.mesh();
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r);
    DrawItem base;
    base.model = r.model;
    base.modelMatrix = r.ModelMatrix();
    if (skinned && mesh->skinned()) {
      std::vector<Matrix4x4> joints = skinned->JointMatrices();
      if (joints.size() > static_cast<size_t>(kMaxJoints)) joints.resize(kMaxJoints);
      if (!joints.empty()) {
        base.jointsFrom = frame.joints.size();
        base.jointCount = joints.size();
        frame.joints.insert(frame.joints.end(), joints.begin(), joints.end());
      }
    }
    for (const MeshPrimitive& p : mesh->primitives) {
      if (p.indices.empty()) continue;
      DrawItem item = base;
      item.primitive = &p;
      const Material* mat = r.MaterialOf(p);
      item.colour = mat ? mat->baseColor : Color{1, 1, 1, 1};
      if (mat && mat->baseColorTexture && !p.uvs.empty()) item.texture = mat->baseColorTexture;
      frame.items.push_back(std::move(item));
    }
  }

  Picture Draw(const Frame& frame) {
    Picture out;
    const int width = frame.width, height = frame.height;
    if (!Target(width, height)) return out;
    for (auto it = models_.begin(); it != models_.end();) {
      if (it->second.model.expired()) {
        Release(it->second);
        it = models_.erase(it);
      } else {
        ++it;
      }
    }
    glViewport(0, 0, width, height);
    const Color bg = frame.background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.backdrop.empty()) DrawBackdrop(frame.backdrop);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, frame.viewProj.m);
    glUniform3f(uToLight_, frame.toLight.x, frame.toLight.y, frame.toLight.z);
    glUniform1i(uTexture_, 0);
    for (const DrawItem& item : frame.items) {
      const bool skin = item.jointCount > 0;
      glUniform1i(uSkinned_, skin ? 1 : 0);
      if (skin)
        glUniformMatrix4fv(uJoints_, static_cast<GLsizei>(item.jointCount), GL_FALSE, frame.joints[item.jointsFrom].m);
      glUniformMatrix4fv(uModel_, 1, GL_FALSE, item.modelMatrix.m);
      const Color c = item.colour;
      glUniform4f(uColor_, c.r, c.g, c.b, c.a);
      // Blending reads the frame back for every fragment; only see-through colours need it.
      if (c.a < 1 || item.texture)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      glUniform1i(uTextured_, item.texture ? 1 : 0);
      if (item.texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureName(item.texture));
      }
      GpuPrimitive* g = Upload(item.model, *item.primitive);
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    return out;
  }

  GlThread* gl_;
  GLuint program_ = 0, backdropProgram_ = 0, emptyVao_ = 0, backdropTexture_ = 0;
  GLint uViewProj_ = -1, uModel_ = -1, uSkinned_ = -1, uJoints_ = -1, uColor_ = -1, uTextured_ = -1, uTexture_ = -1,
        uToLight_ = -1;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  std::map<const Model*, GpuModel> models_;
  std::map<const Texture2D*, GpuTexture> textures_;
};

}  // namespace

std::unique_ptr<SceneRenderer> CreateSceneRenderer(std::string* why) {
  std::string error;
  if (GlThread* gl = GlThread::Shared(error)) {
    auto renderer = std::make_unique<GlesSceneRenderer>(gl);
    if (renderer->Start(error)) return renderer;
  }
  if (why) *why = error;
  return std::make_unique<NullSceneRenderer>(error);
}

}  // namespace arbook::gles

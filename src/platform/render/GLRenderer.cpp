/*
 * Draws cameras and the 2D overlay with OpenGL. For each camera, RenderCamera binds the target,
 * collects visible meshes and shadow casters, refreshes the shadow map if needed, clears, then
 * draws opaque meshes, particles and transparent meshes. The passes lean on GL state left by the
 * ones before, so their order matters. GPU copies of meshes and textures live in Impl, found by an
 * id stored on the resource, refreshed when its version changes and freed by a periodic sweep once
 * the owner is gone. Construction, drawing and destruction all need the GL context to be current.
 */
#include "platform/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/GLShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Window.h"

namespace eng {

namespace {

// Returns the shader object even when compilation fails; the error is logged, and the link in
// Program::Build then fails and logs as well. `name` serves only the messages.
GLuint Compile(GLenum type, const char* src, const char* name) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("renderer: shader ") + name + " does not compile: " + log);
  }
  return s;
}

// A linked program with a cache of its uniform locations. Build does not empty the cache, so it is
// meant to run once per Program; locations from an earlier link would be stale.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  void Build(const char* vs, const char* fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      Log::Error(std::string("renderer: shader ") + name + " does not link: " + log);
    }
    // Still attached, the shaders are only marked for deletion here; GL frees them together with
    // the program.
    glDeleteShader(v);
    glDeleteShader(f);
  }
  // A name the program does not use yields -1, which is cached like any other location. The
  // glUniform calls ignore -1, so callers need no check.
  GLint operator[](const char* n) {
    auto it = locations.find(n);
    if (it != locations.end()) return it->second;
    return locations[n] = glGetUniformLocation(id, n);
  }
};

vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
// Red goes into the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order the instance attribute reads. Channels are clamped and rounded: 0.5 gives 128, and
// {1, 0.5, 0, 1} packs to 0xFF0080FF.
uint32_t PackColor(const Color& c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// The GPU side of one mesh. The weak owner lets the mesh die while cached, and also tells whether
// an id really belongs to the mesh that carries it.
struct GpuMesh {
  uint32_t id = 0;
  std::weak_ptr<Mesh> owner;
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::vector<std::pair<size_t, GLsizei>> submeshes;  // byte offset, index count
  uint64_t version = 0;
  vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

// The GPU side of one texture. `fbo` and `depth` stay 0 unless the texture is drawn into; `w` and
// `h` are the size of the storage last allocated, not necessarily the texture's current size.
struct GpuTexture {
  std::weak_ptr<Texture> owner;
  GLuint tex = 0, fbo = 0, depth = 0;
  int w = 0, h = 0;
  uint64_t version = 0;
};

// One submesh to draw. `mesh` points into Impl::meshes: unordered_map keeps element addresses when
// it grows, and entries are erased only by Sweep, which runs from EndScreen and not while a camera
// is being drawn.
struct DrawItem {
  GpuMesh* mesh;
  size_t submesh;
  Material* material;
  mat4 model;
  float viewDepth;
};

// The planes of a view-projection volume, for culling by bounding sphere.
struct Frustum {
  vec4 planes[6];
  // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the matrix's last
  // row plus or minus another row. glm stores columns first, hence m[column][i] to read row i.
  explicit Frustum(const mat4& m) {
    const auto row = [&](int i) { return vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Unit normals make the plane value a distance in world units, comparable with a radius. The
    // floor avoids dividing by zero on a degenerate matrix.
    for (int i = 0; i < 6; ++i) planes[i] = p[i] / std::max(glm::length(vec3(p[i])), 1e-12f);
  }
  // Rejects a sphere only when it lies wholly outside one plane. Near a corner it may accept one
  // that is out of view, which costs a draw but loses nothing visible.
  bool Sees(const vec3& c, float r) const {
    for (const vec4& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// The world bounding sphere of a mesh placed by `model`.
std::pair<vec3, float> WorldSphere(const mat4& model, const vec3& lo, const vec3& hi) {
  const vec3 c = vec3(model * vec4((lo + hi) * 0.5f, 1));
  // The largest axis scale keeps the sphere big enough under uneven scaling. A unit cube has
  // radius 0.87; scaled by (2, 1, 1) it gets 1.73.
  const float s =
      std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
  return {c, glm::length(hi - lo) * 0.5f * s};
}

// What a shadow map was drawn from: the same list again draws the same map.
struct ShadowCaster {
  // The id from GpuMesh, not a pointer, so entries kept from an earlier frame can be compared even
  // after the mesh has been freed.
  uint32_t mesh;
  uint64_t version;
  uint64_t solidParts;  // bit i: submesh i is drawn
  mat4 model;
  // Compares the matrix exactly, so the smallest movement of a caster counts as a change.
  bool operator==(const ShadowCaster&) const = default;
};

// Matches the instance attributes set up in the constructor: four floats, then four colour bytes,
// 20 bytes in all. Changing a field here means changing those offsets too.
struct ParticleInstance {
  float x, y, z, size;
  uint32_t color;
};

}  // namespace

struct GLRenderer::Impl {
  Program lit, depth, particle, ui;
  std::unordered_map<uint32_t, GpuMesh> meshes;
  std::unordered_map<uint32_t, GpuTexture> textures;
  // Starts at 1 because a gpuId of 0 means the resource has no GPU copy yet. Meshes and textures
  // draw from the same counter.
  uint32_t nextId = 1;
  // One white pixel, bound where a material or batch has no texture.
  GLuint white = 0;
  GLuint particleVao = 0, cornerVbo = 0, instanceVbo = 0;
  // Bytes allocated in the instance buffer; it grows on demand and does not shrink.
  size_t instanceCapacity = 0;
  std::vector<ParticleInstance> instances;
  GLuint uiVao = 0, uiVbo = 0;
  size_t uiCapacity = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 1024;
  mat4 lightVP{1.0f};
  // The map as last drawn; a frame with the same light box and casters keeps it.
  std::vector<ShadowCaster> shadowDrawn, shadowNow;
  // The zero matrix equals no real light matrix, so the first shadow pass draws, or at least
  // clears, the map even when there are no casters.
  mat4 shadowDrawnVP{0.0f};
  int frame = 0;

  // Finds or creates the GPU copy and brings it up to date. Returns null for a missing mesh or one
  // without vertices, which callers skip.
  GpuMesh* Use(const std::shared_ptr<Mesh>& m) {
    if (!m || m->positions.empty()) return nullptr;
    auto it = meshes.find(m->gpuId);
    if (m->gpuId == 0 || it == meshes.end() || it->second.owner.lock() != m) {
      // New, or a copy of another mesh that carried its id along.
      m->gpuId = nextId++;
      GpuMesh g;
      g.id = m->gpuId;
      g.owner = m;
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
      it = meshes.emplace(m->gpuId, g).first;
    }
    GpuMesh& g = it->second;
    // Edits reach the GPU here, on the next use after the mesh's version has changed.
    if (g.version != m->version()) Upload(*m, g);
    return &g;
  }

  // Rebuilds the whole vertex and index data into the mesh's existing buffers. Vertices are
  // interleaved as position, normal, uv: eight floats, 32 bytes.
  void Upload(const Mesh& m, GpuMesh& g) {
    std::vector<vec3> computed;
    const std::vector<vec3>* normals = &m.normals;
    // Normals that do not match the vertex count are computed on a temporary mesh, so the caller's
    // mesh is left as it was.
    if (m.normals.size() != m.positions.size()) {
      Mesh tmp;
      tmp.positions = m.positions;
      tmp.submeshes = m.submeshes;
      tmp.RecalculateNormals();
      computed = std::move(tmp.normals);
      normals = &computed;
    }
    std::vector<float> data;
    data.reserve(m.positions.size() * 8);
    for (size_t i = 0; i < m.positions.size(); ++i) {
      const vec3& p = m.positions[i];
      const vec3& n = (*normals)[i];
      // Vertices beyond the end of the uv list get (0, 0).
      const vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0.0f);
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    std::vector<uint32_t> indices;
    g.submeshes.clear();
    for (auto& sm : m.submeshes) {
      // The offset is in bytes, as glDrawElements wants it. The count drops a trailing incomplete
      // triangle, in step with the loop below: 7 indices give 6.
      g.submeshes.emplace_back(indices.size() * sizeof(uint32_t), static_cast<GLsizei>(sm.size() / 3 * 3));
      const auto limit = static_cast<uint32_t>(m.positions.size());
      for (size_t i = 0; i + 2 < sm.size(); i += 3) {
        if (sm[i] >= limit || sm[i + 1] >= limit || sm[i + 2] >= limit) {
          // Filling the slot with a degenerate triangle keeps the index count and the offsets of
          // later submeshes right.
          indices.insert(indices.end(), {0, 0, 0});  // a broken triangle draws nothing
          continue;
        }
        indices.insert(indices.end(), {sm[i], sm[i + 1], sm[i + 2]});
      }
    }
    // The vertex array must be bound first: it records the index buffer binding and, through the
    // attribute pointers, the vertex buffer. Drawing then only needs the vao.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.boundsMin = m.boundsMin();
    g.boundsMax = m.boundsMax();
    g.version = m.version();
  }

  // Same id scheme as for meshes: a copied texture that carries another's id gets a new entry.
  // This only makes the GL name; storage is allocated by Texture or EnsureTarget.
  GpuTexture& Entry(const std::shared_ptr<Texture>& t) {
    auto it = textures.find(t->gpuId);
    if (t->gpuId == 0 || it == textures.end() || it->second.owner.lock() != t) {
      t->gpuId = nextId++;
      GpuTexture g;
      g.owner = t;
      glGenTextures(1, &g.tex);
      it = textures.emplace(t->gpuId, g).first;
    }
    return it->second;
  }

  // The GL texture to sample for `t` (white for none).
  GLuint Texture(const std::shared_ptr<eng::Texture>& t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return white;
    GpuTexture& g = Entry(t);
    // A render target's contents live on the GPU, so its CPU pixels are not uploaded over them.
    if (t->isRenderTarget) {
      EnsureTarget(*t, g);
      return g.tex;
    }
    // Uploads only when there are enough bytes, since glTexImage2D would read past a short buffer;
    // 4 by 4 needs 64. When data is short the version is not recorded, so the next use tries
    // again.
    if (g.version != t->version() &&
        t->pixels().size() >= static_cast<size_t>(t->width()) * t->height() * 4) {
      glBindTexture(GL_TEXTURE_2D, g.tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   t->pixels().data());
      // Has to follow each upload, because the minifying filter reads the smaller levels too.
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      g.version = t->version();
      g.w = t->width();
      g.h = t->height();
    }
    return g.tex;
  }

  // Gives the texture storage and a framebuffer of its current size. It returns at once when the
  // size is unchanged; on a resize the same GL names are kept and only their storage is replaced,
  // which discards the old picture.
  void EnsureTarget(const eng::Texture& t, GpuTexture& g) {
    if (g.fbo && g.w == t.width() && g.h == t.height()) return;
    if (!g.fbo) {
      glGenFramebuffers(1, &g.fbo);
      glGenRenderbuffers(1, &g.depth);
    }
    g.w = t.width();
    g.h = t.height();
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.w, g.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are made for targets, so the filter must not ask for them; GL's default would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.w, g.h);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("renderer: render target " + t.name + " is incomplete");
  }

  // Frees the GPU copies of meshes and textures nobody holds any more.
  void Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owner.expired()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.tex);
        // Only textures that were drawn into have a framebuffer and depth buffer.
        if (it->second.fbo) {
          glDeleteFramebuffers(1, &it->second.fbo);
          glDeleteRenderbuffers(1, &it->second.depth);
        }
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

GLRenderer::GLRenderer(Engine& engine, GLWindow& window)
    : Renderer(engine), impl_(new Impl), window_(window) {
  Impl& m = *impl_;
  m.lit.Build(glsl::kLitVertex, glsl::kLitFragment, "lit");
  m.depth.Build(glsl::kDepthVertex, glsl::kDepthFragment, "depth");
  m.particle.Build(glsl::kParticleVertex, glsl::kParticleFragment, "particle");
  m.ui.Build(glsl::kUiVertex, glsl::kUiFragment, "ui");

  glGenTextures(1, &m.white);
  glBindTexture(GL_TEXTURE_2D, m.white);
  // All bits set, so the pixel is opaque white in any byte order.
  const uint32_t px = 0xffffffffu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Particles: one quad, instanced.
  glGenVertexArrays(1, &m.particleVao);
  glGenBuffers(1, &m.cornerVbo);
  glGenBuffers(1, &m.instanceVbo);
  glBindVertexArray(m.particleVao);
  // Two triangles forming a unit square around the origin, so an instance's size is its full
  // width.
  const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, m.cornerVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
  // A divisor of 1 advances the attribute once per instance rather than once per vertex; all six
  // corners share one particle.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  // Normalized: the shader receives the bytes 0..255 as 0..1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance),
                        reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
  glVertexAttribDivisor(2, 1);

  // Overlay.
  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glBindVertexArray(m.uiVao);
  // The attributes refer to the buffer by name, so they can be set up before it has storage and
  // stay valid when DrawOverlay reallocates it.
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);

  // Shadow map.
  glGenTextures(1, &m.shadowTex);
  glBindTexture(GL_TEXTURE_2D, m.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m.shadowSize, m.shadowSize, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling now returns the result of a depth comparison instead of the depth itself, with 1
  // where the reference is no farther than the stored depth. With linear filtering, neighbouring
  // results can be blended.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &m.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
  // The framebuffer has depth only; without these two calls some GL versions treat it as
  // incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (window.samples() > 0) glEnable(GL_MULTISAMPLE);
}

// Frees every GL object by hand, whether or not the meshes and textures still exist, since Impl's
// own destruction releases only CPU memory.
GLRenderer::~GLRenderer() {
  Impl& m = *impl_;
  for (auto& [id, g] : m.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  for (auto& [id, g] : m.textures) {
    glDeleteTextures(1, &g.tex);
    if (g.fbo) {
      glDeleteFramebuffers(1, &g.fbo);
      glDeleteRenderbuffers(1, &g.depth);
    }
  }
  for (const Program* p : {&m.lit, &m.depth, &m.particle, &m.ui}) glDeleteProgram(p->id);
  glDeleteTextures(1, &m.white);
  glDeleteTextures(1, &m.shadowTex);
  glDeleteFramebuffers(1, &m.shadowFbo);
  glDeleteVertexArrays(1, &m.particleVao);
  glDeleteBuffers(1, &m.cornerVbo);
  glDeleteBuffers(1, &m.instanceVbo);
  glDeleteVertexArrays(1, &m.uiVao);
  glDeleteBuffers(1, &m.uiVbo);
}

vec2 GLRenderer::screenSize() const { return window_.drawableSize(); }

// Starts a frame: the counters reset here add up over all cameras and the overlay until the next
// call.
void GLRenderer::BeginScreen() {
  drawCalls_ = 0;
  drawnParticles_ = 0;
  const vec2 s = screenSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(s.x), static_cast<GLsizei>(s.y));
  // glClear obeys the scissor box and the depth mask, so both are reset before clearing.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderer::EndScreen() {
  // Checks for dead resources every 120th frame only, so a freed mesh's GPU memory may linger that
  // long.
  if (++impl_->frame % 120 == 0) impl_->Sweep();
}

// What one camera draws this frame, shared by its passes.
struct GLRenderer::CameraView {
  explicit CameraView(Camera& c) : cam(c) {}
  Camera& cam;
  vec2 size{0.0f};
  mat4 view{1.0f}, viewProj{1.0f};
  std::vector<DrawItem> opaque, transparent;
  // Shadow casters: every enabled one, whatever the camera's mask or frustum.
  struct Caster {
    GpuMesh* mesh;
    // Kept for its material list, which decides which submeshes cast.
    MeshRenderer* renderer;
    mat4 model;
  };
  std::vector<Caster> casters;
  Light* light = nullptr;
  vec3 lightDir{0.0f}, lightColor{0.0f}, sky{0.0f}, ground{0.0f};
  bool shadows = false;
};

// Runs the passes for one camera. ClearTarget comes after ShadowPass because it also sets the
// viewport, which the shadow map changes. A target of zero size draws nothing.
void GLRenderer::RenderCamera(Camera& cam) {
  CameraView v{cam};
  if (!BindTarget(v)) return;
  CollectPass(v);
  if (v.shadows) ShadowPass(v);
  ClearTarget(v);
  MeshPass(v);
  ParticlePass(v);
  TransparentPass(v);
  // MeshPass switches to clockwise front faces and TransparentPass still relies on that, so GL's
  // default returns only now.
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  if (cam.targetTexture) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLRenderer::BindTarget(CameraView& v) {
  Impl& m = *impl_;
  v.size = screenSize();
  if (v.cam.targetTexture) {
    GpuTexture& g = m.Entry(v.cam.targetTexture);
    // From here on Texture samples what was drawn instead of uploading the CPU pixels.
    v.cam.targetTexture->isRenderTarget = true;
    m.EnsureTarget(*v.cam.targetTexture, g);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    v.size = {g.w, g.h};
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return v.size.x > 0 && v.size.y > 0;
}

// One walk over the registered mesh renderers gives the camera's draw lists
// and the shadow casters.
void GLRenderer::CollectPass(CameraView& v) {
  Impl& m = *impl_;
  Camera& cam = v.cam;
  const Scene* scene = &engine().scene();
  const uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
  v.view = cam.worldToCameraMatrix();
  v.viewProj = cam.projectionMatrix() * v.view;
  v.light = Light::main();
  const Light* light = v.light;
  // Without a light in the scene, a fixed slanting direction and neutral colours are used, and
  // shadows stay off.
  v.lightDir = light ? glm::normalize(light->direction()) : glm::normalize(vec3(-0.3f, -1, 0.4f));
  v.lightColor = light ? Rgb(light->color) * light->intensity : vec3(0.6f);
  v.sky = light ? Rgb(light->ambientSkyColor) : vec3(0.7f);
  v.ground = light ? Rgb(light->ambientGroundColor) : vec3(0.45f);
  v.shadows = light && light->shadows && !cam.targetTexture;
  const Frustum frustum(v.viewProj);
  for (MeshRenderer* r : MeshRenderer::all()) {
    // The list spans all scenes, so other scenes' renderers are filtered out here.
    if (!r->enabled() || r->scene() != scene) continue;
    GameObject* go = r->gameObject();
    if (!go || !go->activeInHierarchy()) continue;
    // Bit n of the mask stands for layer n; the & 31 keeps the shift within the 32 bits.
    const bool seen = (mask >> (go->layer & 31)) & 1u;
    const bool casts = v.shadows && r->castShadows;
    if (!seen && !casts) continue;
    MeshFilter* f = r->GetComponent<MeshFilter>();
    if (!f) continue;
    // Uploads happen here, so mesh data is current before any pass draws.
    GpuMesh* g = m.Use(f->mesh);
    if (!g) continue;
    const mat4& model = r->transform().localToWorldMatrix();
    // Added before the layer and frustum tests, because an object outside the picture can still
    // throw its shadow into it.
    if (casts) v.casters.push_back({g, r, model});
    if (!seen) continue;
    const auto [centre, radius] = WorldSphere(model, g->boundsMin, g->boundsMax);
    if (!frustum.Sees(centre, radius)) continue;
    // Camera space looks along +Z, so a larger value is farther away. Both sorts use this depth of
    // the sphere's centre.
    const float depth = (v.view * vec4(centre, 1)).z;
    // Submesh i uses material i; a submesh without a material is not drawn.
    for (size_t i = 0; i < g->submeshes.size() && i < r->sharedMaterials.size(); ++i) {
      Material* mat = r->sharedMaterials[i].get();
      if (!mat) continue;
      (mat->transparent ? v.transparent : v.opaque).push_back({g, i, mat, model, depth});
    }
  }
}

// The shadow map from the light, for screen cameras.
void GLRenderer::ShadowPass(CameraView& v) {
  // There is one map for all cameras, so two screen cameras with different views make it redraw
  // for each.
  Impl& m = *impl_;
  Camera& cam = v.cam;
  // Fit the light's box around where the camera looks, snapped to whole
  // texels so that the shadow edges hold still while the camera moves.
  const vec3 eye = cam.transform().position(), fwd = cam.transform().forward();
  float dist = 10;
  // Distance along the view ray to the plane y = 0: at height 6 with fwd.y = -0.8 it is 7.5. A
  // level or upward view has no useful hit and keeps 10.
  if (fwd.y < -0.05f) dist = std::clamp(eye.y / -fwd.y, 1.0f, 40.0f);
  const vec3 focus = eye + fwd * dist;
  // Half the box's side. A distance of 7.5, a field of view of 50 and a square picture give 7.5 *
  // 0.466 * 1.6 + 1, about 6.6.
  const float extent =
      dist * std::tan(glm::radians(cam.fieldOfView) * 0.5f) * std::max(cam.aspect(), 1.0f) * 1.6f + 1.0f;
  // lookAt breaks down when the up vector is parallel to the view direction, so a nearly vertical
  // light uses X instead.
  const vec3 up = std::abs(v.lightDir.y) > 0.99f ? vec3(1, 0, 0) : vec3(0, 1, 0);
  mat4 lview = glm::lookAt(focus - v.lightDir * 60.0f, focus, up);
  const float texel = 2 * extent / static_cast<float>(m.shadowSize);
  // The world origin in light space shows how far the box is off the texel grid. With a texel of
  // 0.5 and o.x = 1.3, the nearest multiple is 1.5, so the view shifts by 0.2.
  vec4 o = lview * vec4(0, 0, 0, 1);
  lview = glm::translate(mat4(1.0f), vec3(std::round(o.x / texel) * texel - o.x,
                                          std::round(o.y / texel) * texel - o.y, 0)) *
          lview;
  // The light's eye sits 60 units before the focus, so depths 1 to 140 cover from 59 units before
  // it to 80 beyond.
  m.lightVP = glm::ortho(-extent, extent, -extent, extent, 1.0f, 140.0f) * lview;
  const Frustum lightFrustum(m.lightVP);
  m.shadowNow.clear();
  for (const CameraView::Caster& c : v.casters) {
    const GpuMesh* g = c.mesh;
    const auto [centre, radius] = WorldSphere(c.model, g->boundsMin, g->boundsMax);
    if (!lightFrustum.Sees(centre, radius)) continue;
    const auto& mats = c.renderer->sharedMaterials;
    uint64_t parts = 0;
    // The bit mask has room for 64 submeshes; later ones cast no shadow. Transparent materials
    // cast none either.
    for (size_t i = 0; i < g->submeshes.size() && i < mats.size() && i < 64; ++i)
      if (mats[i] && !mats[i]->transparent) parts |= 1ull << i;
    if (parts) m.shadowNow.push_back({g->id, g->version, parts, c.model});
  }
  // Nothing moved in the light's view: the map from before still holds.
  if (m.shadowNow == m.shadowDrawn && m.lightVP == m.shadowDrawnVP) return;
  // The early return above leaves the camera's framebuffer bound. From here on it is replaced,
  // which is why the method ends by binding it again.
  glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
  glViewport(0, 0, m.shadowSize, m.shadowSize);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides are drawn, so open, one-sided meshes also cast when the light hits their back.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light; otherwise surfaces would shadow
  // themselves in speckles.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(m.depth.id);
  glUniformMatrix4fv(m.depth["uLightVP"], 1, GL_FALSE, &m.lightVP[0][0]);
  for (const ShadowCaster& c : m.shadowNow) {
    const GpuMesh& g = m.meshes.at(c.mesh);
    glUniformMatrix4fv(m.depth["uModel"], 1, GL_FALSE, &c.model[0][0]);
    glBindVertexArray(g.vao);
    for (size_t i = 0; i < g.submeshes.size() && i < 64; ++i) {
      if (!((c.solidParts >> i) & 1u)) continue;
      glDrawElements(GL_TRIANGLES, g.submeshes[i].second, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(g.submeshes[i].first));
      ++drawCalls_;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Records what the map now shows for the next comparison. Swapping reuses the old list's memory.
  m.shadowDrawn.swap(m.shadowNow);
  m.shadowDrawnVP = m.lightVP;
  if (cam.targetTexture)
    glBindFramebuffer(GL_FRAMEBUFFER, m.Entry(cam.targetTexture).fbo);
  else
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::ClearTarget(CameraView& v) {
  const Camera& cam = v.cam;
  glViewport(0, 0, static_cast<GLsizei>(v.size.x), static_cast<GLsizei>(v.size.y));
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == CameraClearFlags::SolidColor) {
    const Color& b = cam.backgroundColor;
    // The screen is cleared to opaque, while a texture keeps the background's alpha so that its
    // empty parts can be see-through.
    glClearColor(b.r, b.g, b.b, cam.targetTexture ? b.a : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClearFlags::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
}

// Expects the lit program in use, texture unit 0 active and MeshPass's per-camera uniforms set.
// Only the values that differ per item are set here.
void GLRenderer::DrawMeshes(const CameraView& v, bool transparent) {
  Impl& m = *impl_;
  for (const DrawItem& d : transparent ? v.transparent : v.opaque) {
    const Material& mat = *d.material;
    glUniformMatrix4fv(m.lit["uModel"], 1, GL_FALSE, &d.model[0][0]);
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // halves a normal's x instead of doubling it.
    const mat3 nm = glm::transpose(glm::inverse(mat3(d.model)));
    glUniformMatrix3fv(m.lit["uNormalMat"], 1, GL_FALSE, &nm[0][0]);
    const vec4 c = mat.color.ToVec4();
    glUniform4fv(m.lit["uColor"], 1, &c[0]);
    glUniform1i(m.lit["uLit"], mat.shader == ShaderKind::Lit ? 1 : 0);
    glUniform1i(m.lit["uKeepHue"], mat.keepHue ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, m.Texture(mat.mainTexture));
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->submeshes[d.submesh].second, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(d.mesh->submeshes[d.submesh].first));
    ++drawCalls_;
  }
}

// Opaque meshes, lit, near to far so that hidden surfaces fail the depth
// test before shading.
void GLRenderer::MeshPass(CameraView& v) {
  Impl& m = *impl_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Camera space keeps +X on the right with +Z forward, which mirrors the
  // winding on screen: outside faces come out clockwise.
  glFrontFace(GL_CW);
  glUseProgram(m.lit.id);
  glUniformMatrix4fv(m.lit["uViewProj"], 1, GL_FALSE, &v.viewProj[0][0]);
  glUniformMatrix4fv(m.lit["uLightVP"], 1, GL_FALSE, &m.lightVP[0][0]);
  glUniform3fv(m.lit["uLightDir"], 1, &v.lightDir[0]);
  glUniform3fv(m.lit["uLightColor"], 1, &v.lightColor[0]);
  glUniform3fv(m.lit["uSky"], 1, &v.sky[0]);
  glUniform3fv(m.lit["uGround"], 1, &v.ground[0]);
  const vec3 eye = v.cam.transform().position();
  glUniform3fv(m.lit["uCamPos"], 1, &eye[0]);
  glUniform1i(m.lit["uShadowOn"], v.shadows ? 1 : 0);
  glUniform1f(m.lit["uShadowStrength"], v.light ? v.light->shadowStrength : 0.0f);
  glUniform1i(m.lit["uTex"], 0);
  glUniform1i(m.lit["uShadowMap"], 1);
  // The shadow map stays on unit 1 for the transparent meshes too. Unit 0 must be active again
  // afterwards, since DrawMeshes binds material textures there.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.shadowTex);
  glActiveTexture(GL_TEXTURE0);
  // A stable sort keeps items of equal depth in the same order from frame to frame.
  std::stable_sort(v.opaque.begin(), v.opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
  glDisable(GL_BLEND);
  DrawMeshes(v, false);
}

// Particles, after the opaque scene, blended in painter's order: opaque
// ones (paint) first in creation order, so that newer paint lies on top
// of older paint, then transparent ones. Neither writes depth.
void GLRenderer::ParticlePass(CameraView& v) {
  Impl& m = *impl_;
  const Scene* scene = &engine().scene();
  const uint32_t mask = static_cast<uint32_t>(v.cam.cullingMask);
  const mat4& view = v.view;
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls particles slightly towards the camera, so paint lying on a surface passes the depth test
  // against it.
  glPolygonOffset(-1.0f, -4.0f);
  glUseProgram(m.particle.id);
  glUniformMatrix4fv(m.particle["uViewProj"], 1, GL_FALSE, &v.viewProj[0][0]);
  // The first two rows of the view matrix are the camera's right and up axes in world space.
  const vec3 right(view[0][0], view[1][0], view[2][0]), upv(view[0][1], view[1][1], view[2][1]);
  glUniform3fv(m.particle["uRight"], 1, &right[0]);
  glUniform3fv(m.particle["uUp"], 1, &upv[0]);
  glUniform3fv(m.particle["uLightDir"], 1, &v.lightDir[0]);
  glUniform3fv(m.particle["uLightColor"], 1, &v.lightColor[0]);
  glUniform3fv(m.particle["uSky"], 1, &v.sky[0]);
  glUniform1i(m.particle["uTex"], 0);
  glBindVertexArray(m.particleVao);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage builds up properly: 0.5 over 0.5 gives
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Discs carry their own soft edges; shading them once a pixel rather than
  // once a sample is far cheaper on a software rasteriser.
  glDisable(GL_MULTISAMPLE);
  for (int pass = 0; pass < 2; ++pass) {
    const bool opaquePass = pass == 0;
    for (ParticleSystem* ps : ParticleSystem::all()) {
      if (ps->scene() != scene || !ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
      if (!((mask >> (ps->gameObject()->layer & 31)) & 1u)) continue;
      auto* pr = ps->GetComponent<ParticleSystemRenderer>();
      // A system without a renderer component is still drawn, untextured and not flat; only a
      // disabled one hides it.
      if (pr && !pr->enabled()) continue;
      const Material* mat = pr ? pr->sharedMaterial.get() : nullptr;
      // Each system is drawn in exactly one of the two passes. No material counts as opaque.
      if ((mat && mat->transparent) == opaquePass) continue;
      const float scale = std::abs(ps->transform().lossyScale().x);
      const auto& particles = std::as_const(*ps).particles();
      const bool flat = pr && pr->renderMode == ParticleRenderMode::Flat;
      // Sized for the worst case; `count` tracks how many entries are really filled.
      m.instances.resize(particles.size());
      size_t count = 0;
      if (opaquePass && flat && ParticleSystemRenderer::hiddenDisc) {
        // Paint may be laid far denser than it shows: the game says which
        // discs hide behind the one kept before them.
        const auto hidden = ParticleSystemRenderer::hiddenDisc;
        const Particle* kept = nullptr;
        float keptSize = 0;
        for (size_t i = 0; i < particles.size(); ++i) {
          const Particle& p = particles[i];
          const float sz = ps->DrawnSize(p, scale);
          if (sz <= 0) continue;
          const bool last = i + 1 == particles.size();
          // Each disc is compared with the last one kept, not with its direct neighbour, so a run
          // of skipped discs cannot drift into a gap. The final particle is not skipped by this
          // test.
          if (kept && !last && hidden(*kept, keptSize, p, sz, scale)) continue;
          kept = &p;
          keptSize = sz;
          m.instances[count++] = {p.position.x, p.position.y, p.position.z, sz, PackColor(p.startColor)};
        }
      } else {
        for (size_t i = 0; i < particles.size(); ++i) {
          const Particle& p = particles[i];
          const float sz = ps->DrawnSize(p, scale);
          if (sz <= 0) continue;
          m.instances[count++] = {p.position.x, p.position.y, p.position.z, sz, PackColor(p.startColor)};
        }
      }
      drawnParticles_ += static_cast<int>(count);
      if (count == 0) continue;
      glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
      const size_t bytes = count * sizeof(ParticleInstance);
      // Allocating double leaves room to grow: 1000 particles need 20,000 bytes and get 40,000, so
      // a slowly growing system seldom reallocates.
      if (bytes > m.instanceCapacity) {
        m.instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instanceCapacity), nullptr, GL_STREAM_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m.instances.data());
      const mat4 model = ps->simulationToWorld();
      glUniformMatrix4fv(m.particle["uModel"], 1, GL_FALSE, &model[0][0]);
      const vec4 c = mat ? mat->color.ToVec4() : vec4(1.0f);
      glUniform4fv(m.particle["uColor"], 1, &c[0]);
      glUniform1i(m.particle["uFlat"], flat ? 1 : 0);
      const bool hasTex = mat && mat->mainTexture;
      glUniform1i(m.particle["uHasTex"], hasTex ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, hasTex ? m.Texture(mat->mainTexture) : m.white);
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
      ++drawCalls_;
    }
  }
  // Blending and the switched-off depth writes are left as they are, because TransparentPass
  // relies on both.
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (window_.samples() > 0) glEnable(GL_MULTISAMPLE);
}

// Transparent meshes, back to front, blended over everything else.
void GLRenderer::TransparentPass(CameraView& v) {
  // The lit program still holds the uniforms from MeshPass, so it only needs selecting again.
  // Culling must be turned back on, as the particles switched it off.
  std::stable_sort(v.transparent.begin(), v.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
  glUseProgram(impl_->lit.id);
  glEnable(GL_CULL_FACE);
  DrawMeshes(v, true);
  // Depth writes come back on for whatever is drawn next.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GLRenderer::DrawOverlay() {
  Impl& m = *impl_;
  auto& batches = Overlay2D::Get().batches();
  const vec2 s = screenSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(s.x), static_cast<GLsizei>(s.y));
  // The screen and its viewport are bound even when there is nothing to draw.
  if (batches.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.ui.id);
  glUniform2f(m.ui["uScreen"], s.x, s.y);
  glUniform1i(m.ui["uTex"], 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  for (const DrawBatch2D& b : batches) {
    if (b.vertices.empty()) continue;
    // A clip without positive width and height means no clipping, so the scissor left by the
    // previous batch must be switched off.
    if (b.clip.z > 0 && b.clip.w > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y), static_cast<GLsizei>(b.clip.z),
                static_cast<GLsizei>(b.clip.w));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    const size_t bytes = b.vertices.size() * sizeof(Vertex2D);
    if (bytes > m.uiCapacity) {
      m.uiCapacity = bytes * 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiCapacity), nullptr, GL_STREAM_DRAW);
    }
    // Each batch overwrites the same buffer. GL runs commands in order, so earlier draws still use
    // their own data.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), b.vertices.data());
    glBindTexture(GL_TEXTURE_2D, m.Texture(b.texture));
    // Leftover vertices that do not complete a triangle are dropped: 5 give 3.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size() / 3 * 3));
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Reads the back buffer, so it has to be called after drawing and before the buffers are swapped.
// Rows come bottom first, as GL delivers them. Returns false when the window has no area.
bool GLRenderer::ReadScreen(Texture& out) {
  const vec2 s = screenSize();
  const int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
  if (w <= 0 || h <= 0) return false;
  out.Resize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels().data());
  // Blending may leave alpha below 255 in the window, so every fourth byte is forced to opaque.
  for (size_t i = 3; i < out.pixels().size(); i += 4) out.pixels()[i] = 255;
  out.MarkChanged();
  return true;
}

bool GLRenderer::ReadRenderTarget(const Texture& target, Texture& out) {
  auto it = impl_->textures.find(target.gpuId);
  // Fails for a texture that has not been drawn into, and for a copy that merely carries the id of
  // another texture.
  if (target.gpuId == 0 || it == impl_->textures.end() || !it->second.fbo ||
      it->second.owner.lock().get() != &target)
    return false;
  const GpuTexture& g = it->second;
  // Uses the size of the GPU storage, which is what the framebuffer really holds even if the
  // texture has been resized since.
  out.Resize(g.w, g.h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, g.w, g.h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  out.MarkChanged();
  return true;
}

}  // namespace eng

#include "platform/web/WebRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include "engine/platform/Platform.h"

namespace corvanta::web {
namespace {

GLenum toGl(engine::BlendFactor f) {
    switch (f) {
        case engine::BlendFactor::Zero: return GL_ZERO;
        case engine::BlendFactor::One: return GL_ONE;
        case engine::BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case engine::BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos, 0.0, 1.0);
})";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_FragColor = texture2D(uTexture, vUv) * vColor;
})";

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        engine::log("render: a shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

WebRenderer::WebRenderer(const std::string& canvasSelector) : selector_(canvasSelector) {
    if (makeContext()) makeResources();
}

bool WebRenderer::makeContext() {
    // web/index.html asks for the context with these same attributes before the code has
    // come; the browser keeps the first attributes asked for, so a change here is made there too.
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = false;
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    attrs.preserveDrawingBuffer = false;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(selector_.c_str(), &attrs);
    if (ctx <= 0) {
        engine::log("render: this browser gives no WebGL (error %d); the game cannot be drawn", static_cast<int>(ctx));
        return false;
    }
    emscripten_webgl_make_context_current(ctx);
    context_ = static_cast<int>(ctx);
    if (!makeProgram()) {
        emscripten_webgl_destroy_context(ctx);
        context_ = 0;
        return false;
    }
    return true;
}

void WebRenderer::makeResources() {
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    std::vector<uint16_t> indices(kMaxQuadsPerCall * 6);
    for (size_t q = 0; q < kMaxQuadsPerCall; ++q) {
        const uint16_t base = static_cast<uint16_t>(q * 4);
        const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) indices[q * 6 + static_cast<size_t>(i)] = static_cast<uint16_t>(base + order[i]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Texture 0 draws as plain white.
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

void WebRenderer::contextLost() {
    lost_ = true;
    batchOpen_ = false;
    vertices_.clear();
}

bool WebRenderer::restore() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
    context_ = 0;
    textures_.clear();
    program_ = vertexBuffer_ = indexBuffer_ = white_ = 0;
    lost_ = false;
    if (!makeContext()) return false;
    makeResources();
    engine::log("render: the GL context is back; images are made again");
    return true;
}

WebRenderer::~WebRenderer() {
    if (context_ <= 0 || lost_) return;
    for (auto& [id, tex] : textures_) glDeleteTextures(1, &tex);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(program_);
    emscripten_webgl_destroy_context(context_);
}

bool WebRenderer::makeProgram() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        engine::log("render: the shader program does not link");
        return false;
    }
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    return true;
}

void WebRenderer::setPixelSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
}

void WebRenderer::setView(const engine::Size& designVisibleSize) {
    if (designVisibleSize.width > 0 && designVisibleSize.height > 0) view_ = designVisibleSize;
}

engine::TextureId WebRenderer::createTexture(const engine::Image& image) {
    if (context_ <= 0 || lost_ || image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return 0;
    }
    flush();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        engine::log("render: cannot make a %dx%d texture", image.width, image.height);
        glDeleteTextures(1, &tex);
        return 0;
    }
    const engine::TextureId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    textures_[id] = tex;
    return id;
}

void WebRenderer::destroyTexture(engine::TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (batchOpen_ && batchTexture_ == id) flush();
    if (!lost_) glDeleteTextures(1, &it->second);
    textures_.erase(it);
}

void WebRenderer::beginFrame(const engine::Color3B& clearColor) {
    if (context_ <= 0 || lost_) return;
    emscripten_webgl_make_context_current(context_);
    batchOpen_ = false;
    vertices_.clear();
    callsThisFrame_ = 0;
    glViewport(0, 0, width_, height_);
    glClearColor(clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void WebRenderer::drawQuad(engine::TextureId texture, const engine::BlendFunc& blend, const engine::Quad& quad) {
    if (context_ <= 0 || lost_) return;
    if (batchOpen_ && (texture != batchTexture_ || !(blend == batchBlend_) ||
                       vertices_.size() / 4 >= kMaxQuadsPerCall)) {
        flush();
    }
    if (!batchOpen_) {
        batchOpen_ = true;
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    // Design units (y up, origin lower-left) to clip space.
    const float sx = 2.0f / view_.width, sy = 2.0f / view_.height;
    for (const engine::Vertex& v : quad.corners) {
        vertices_.push_back(GlVertex{v.x * sx - 1.0f, v.y * sy - 1.0f, v.u, v.v, v.color.r, v.color.g, v.color.b,
                                     v.color.a});
    }
}

void WebRenderer::flush() {
    if (!batchOpen_ || vertices_.empty()) {
        batchOpen_ = false;
        vertices_.clear();
        return;
    }
    GLuint tex = white_;
    if (batchTexture_ != 0) {
        auto it = textures_.find(batchTexture_);
        if (it == textures_.end()) {
            // A texture that is gone draws nothing rather than a white box.
            batchOpen_ = false;
            vertices_.clear();
            return;
        }
        tex = it->second;
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    // The colour follows the engine's blend function; the drawable's alpha, which the
    // page never shows, accumulates as plain "over".
    glBlendFuncSeparate(toGl(batchBlend_.src), toGl(batchBlend_.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GlVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex), reinterpret_cast<void*>(16));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++callsThisFrame_;
    batchOpen_ = false;
    vertices_.clear();
}

void WebRenderer::endFrame() {
    if (context_ <= 0 || lost_) return;
    flush();
    callsLastFrame_ = callsThisFrame_;
}

engine::Image WebRenderer::readPixels() {
    if (context_ <= 0 || lost_) return {};
    engine::Image image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run bottom to top.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = image.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = image.rgba.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    return image;
}

}  // namespace corvanta::web

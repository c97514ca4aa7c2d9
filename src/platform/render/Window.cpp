/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and turns SDL events into engine input.
 * Creation settles the video driver first, then starts SDL video, then opens window and context
 * together, retrying with fewer samples where needed; a failure at any stage returns null with a
 * message. The event half works apart from the window: it takes the window and drawable sizes as
 * arguments and appends to the caller's list. It remembers the driving finger and the minimised
 * state between calls, so one translator has to see the events in order.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {

namespace {
// Mesa and SDL keep part of what a window and its GL context allocate for
// the life of the process; the leak checker is told not to count it.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  // Tied to scope, so the disable and enable calls stay paired on every return path of the
  // function holding the object.
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#endif
};
}  // namespace

// A variable that is set but empty counts as no display. A driver already named in SDL_VIDEODRIVER
// is kept, and the result then only says whether it is the offscreen one. SDL reads the variable
// when video starts, so this has to run before SDL_InitSubSystem.
bool GLWindow::UseOffscreenDriverIfNoDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((d && *d) || (w && *w)) return false;
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return std::string(chosen) == "offscreen";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return true;
}

std::unique_ptr<GLWindow> GLWindow::Create(const WindowOptions& o, std::string& error) {
  [[maybe_unused]] DriverAllocations uncounted;
  UseOffscreenDriverIfNoDisplay();
  // With video already running, the driver stays as it is, and a hidden window no longer brings in
  // the offscreen one.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // A hidden window on a real display may not keep its pixels, so drawing
    // for screenshots goes offscreen; so does a display that cannot be reached.
    if (o.hidden) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      // Copied now because the second attempt can replace SDL's error text, and the first reason
      // is the one worth reporting.
      const std::string first = SDL_GetError();
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot start SDL video: " + first;
        return nullptr;
      }
      Log::Warning("window: no display could be opened (" + first + "), drawing offscreen");
    }
  }
  // The constructor is private, so make_unique cannot be used. From here on, an early return lets
  // the destructor release whatever was already made.
  std::unique_ptr<GLWindow> win(new GLWindow());
  const char* driver = SDL_GetCurrentVideoDriver();
  win->offscreen_ = driver && std::string(driver) == "offscreen";
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // A window with its context at this sample count, current; false if none.
  auto open = [&](int samples) {
    // SDL picks the pixel format from these attributes when the window is created, so they come
    // before SDL_CreateWindow. The reset clears what an earlier attempt left.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    win->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                    o.height, flags);
    if (!win->window_) return false;
    win->context_ = SDL_GL_CreateContext(win->window_);
    // Dropping the window keeps the pair consistent: after open, window_ and context_ are either
    // both set or both null, and the next attempt starts fresh.
    if (!win->context_) {
      SDL_DestroyWindow(win->window_);
      win->window_ = nullptr;
      return false;
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    win->samples_ = samples;
    // glGetString needs a current context, hence its place after SDL_GL_MakeCurrent. A null name
    // counts as hardware.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    win->software_ = name && IsSoftwareRenderer(name);
    return true;
  };
  // Multisampling first, then without; a software rasteriser is opened
  // again with its own sample count.
  bool opened = open(o.samples) || (o.samples > 0 && open(0));
  // With the defaults, a software rasteriser opened at 4 samples has 4 > 0, so it is torn down and
  // opened again at 0. One that already fell back to 0 is kept.
  if (opened && win->software_ && win->samples_ > std::max(o.softwareSamples, 0)) {
    SDL_GL_DeleteContext(win->context_);
    SDL_DestroyWindow(win->window_);
    // Cleared so that a failed reopening is caught by the context check below and the destructor
    // does not free the old handles twice.
    win->context_ = nullptr;
    win->window_ = nullptr;
    opened = open(std::max(o.softwareSamples, 0)) || open(0);
  }
  if (!win->context_) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(win->window_, win->context_);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  // epoxy reports the version as ten times the major number plus the minor, so 33 is 3.3. It asks
  // the current context.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available (" + std::to_string(epoxy_gl_version()) + ")";
    return nullptr;
  }
  return win;
}

// Matches anywhere in the string and is case-sensitive, so extra text around the name, such as a
// version, does no harm.
bool IsSoftwareRenderer(const std::string& r) {
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"})
    if (r.find(soft) != std::string::npos) return true;
  return false;
}

// The context goes before the window it was made for. Either may be null when Create gave up
// halfway. SDL video itself is left running.
GLWindow::~GLWindow() {
  [[maybe_unused]] DriverAllocations uncounted;
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void GLWindow::Swap() { SDL_GL_SwapWindow(window_); }

vec2 GLWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

// On a high-DPI display this can exceed windowSize, for example 1080 x 1920 pixels for 540 x 960
// points.
vec2 GLWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

// SDL's codes for letters and digits are consecutive, so an offset is enough: SDLK_c is 2 past
// SDLK_a and becomes Key::A + 2. This relies on Key listing its letters and its digits
// consecutively and in the same order.
Key KeyFromSdl(int k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    default:
      return Key::None;
  }
}

void EventTranslator::Translate(const SDL_Event& e, vec2 win, vec2 draw, std::vector<InputEvent>& out) {
  // Example: a 540 x 960 window with a 1080 x 1920 surface gives a scale of 2, so a click at (100,
  // 60) from the top-left becomes (200, 1920 - 120) = (200, 1800) from the bottom-left. A zero
  // window size falls back to a scale of 1 instead of dividing by zero.
  const vec2 scale(win.x > 0 ? draw.x / win.x : 1.0f, win.y > 0 ? draw.y / win.y : 1.0f);
  auto fromWindow = [&](float x, float y) { return vec2(x * scale.x, draw.y - y * scale.y); };
  auto pointer = [&](InputEvent::Type t, vec2 p) {
    InputEvent ev;
    ev.type = t;
    ev.position = p;
    out.push_back(ev);
  };
  auto app = [&](InputEvent::Type t, bool flag) {
    InputEvent ev;
    ev.type = t;
    ev.flag = flag;
    out.push_back(ev);
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
              fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer(InputEvent::Type::PointerMove,
              fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const long long id = static_cast<long long>(e.tfinger.fingerId);
      // SDL gives finger positions as 0..1 of the window, so they scale by the drawable size
      // directly; y = 0.25 on a 1920-pixel surface becomes 0.75 * 1920 = 1440.
      const vec2 p(e.tfinger.x * draw.x, (1.0f - e.tfinger.y) * draw.y);
      if (e.type == SDL_FINGERDOWN) {
        // Later fingers are ignored while one drives the pointer. When that one lifts, a finger
        // still down does not take over; the next new touch does.
        if (finger_ != -1) break;
        finger_ = id;
        pointer(InputEvent::Type::PointerDown, p);
      } else if (id == finger_) {
        if (e.type == SDL_FINGERUP) {
          finger_ = -1;
          pointer(InputEvent::Type::PointerUp, p);
        } else {
          pointer(InputEvent::Type::PointerMove, p);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so holding a key yields one KeyDown.
      if (e.key.repeat) break;
      const Key k = KeyFromSdl(e.key.keysym.sym);
      if (k == Key::None) break;
      InputEvent ev;
      ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      ev.key = k;
      out.push_back(ev);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          app(InputEvent::Type::Focus, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          app(InputEvent::Type::Focus, false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // The flag pairs each pause with one resume. SDL also sends RESTORED or MAXIMIZED for
          // windows that were not minimised, and those must not produce a resume.
          if (!minimised_) app(InputEvent::Type::Pause, true);
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimised_) app(InputEvent::Type::Pause, false);
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          app(InputEvent::Type::Quit, true);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      app(InputEvent::Type::Pause, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      app(InputEvent::Type::Pause, false);
      break;
    case SDL_QUIT:
      app(InputEvent::Type::Quit, true);
      break;
    default:
      break;
  }
}

}  // namespace eng

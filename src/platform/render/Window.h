#pragma once
// The SDL2 window with its OpenGL 3.3 core context, and the translation of
// window events into engine input. Without a display (no DISPLAY and no
// WAYLAND_DISPLAY) SDL's offscreen driver still gives a real GL context, so
// headless runs can draw and take screenshots.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

struct WindowOptions {
  int width = 540;  // window points; portrait by default
  int height = 960;
  std::string title;    // the app names its window
  bool hidden = false;  // headless drawing: no window on screen
  bool resizable = true;
  int samples = 4;  // multisampling, dropped when unavailable
  // What a software rasteriser (llvmpipe and the like) gets instead: there
  // every sample is shaded on the CPU, and 4x nearly doubles the frame.
  int softwareSamples = 0;
  bool vsync = false;  // the loop paces itself to the target frame rate
};

class GLWindow {
 public:
  // Null with `error` set when no window or context can be made.
  static std::unique_ptr<GLWindow> Create(const WindowOptions& options, std::string& error);
  ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  void Swap();
  vec2 windowSize() const;    // points, as mouse events report them
  vec2 drawableSize() const;  // pixels of the GL surface
  SDL_Window* sdl() const { return window_; }
  int samples() const { return samples_; }
  bool offscreen() const { return offscreen_; }
  // The context draws on the CPU (GL_RENDERER names a software rasteriser).
  bool software() const { return software_; }

  // Chooses SDL's offscreen driver when there is no display; true if it did.
  static bool UseOffscreenDriverIfNoDisplay();

 private:
  GLWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int samples_ = 0;
  bool offscreen_ = false;
  bool software_ = false;
};

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool IsSoftwareRenderer(const std::string& glRenderer);

Key KeyFromSdl(int sdlKeycode);

// Appends the engine input events for one SDL event. Pointer positions are
// converted to drawable pixels with the origin at the bottom-left. Touch
// drives the pointer with its first finger; mouse events that SDL makes up
// from touches are ignored.
class EventTranslator {
 public:
  void Translate(const SDL_Event& e, vec2 windowSize, vec2 drawableSize, std::vector<InputEvent>& out);

 private:
  long long finger_ = -1;  // the finger that drives the pointer, -1: none
  bool minimised_ = false;
};

}  // namespace eng

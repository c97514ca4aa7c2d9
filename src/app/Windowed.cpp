/*
 * Runs the engine's frame loop on an OpenGL window, either live with SDL input and real time, or
 * hidden at a fixed step. Both loops count frames from 1 and keep one order: screen size, the
 * beforeFrame hook, the engine's frame, screenshots, swap. A window that cannot be made returns 1
 * at once, while a failed screenshot lets the run go on and turns the final status to 1.
 */
#include "app/Windowed.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Renderer.h"

namespace app {

namespace {

// Writes the screenshots asked for this frame; false if one failed.
bool TakeScreenshots(eng::Renderer& r, const std::vector<Screenshot>& shots, int frame) {
  bool ok = true;
  for (const Screenshot& s : shots) {
    // The whole list is searched each frame, so shots may come in any order and several may share
    // a frame.
    if (s.frame != frame) continue;
    std::string error;
    if (eng::SaveScreenshot(r, s.file, error)) {
      eng::Log::Info("screenshot of frame " + std::to_string(frame) + " written to " + s.file);
    } else {
      eng::Log::Error("screenshot: " + error);
      ok = false;
    }
  }
  return ok;
}

int LastScreenshotFrame(const std::vector<Screenshot>& shots) {
  // Stays 0 for an empty list, which then adds no frames to a headless run.
  int last = 0;
  for (const Screenshot& s : shots) last = std::max(last, s.frame);
  return last;
}

}  // namespace

bool DisplayAvailable() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (d && *d) || (w && *w);
}

int RunWindowed(eng::Engine& engine, const DrawnRunOptions& o) {
  std::string error;
  auto window = eng::GLWindow::Create(o.window, error);
  if (!window) {
    eng::Log::Error("window: " + error);
    return 1;
  }
  if (window->offscreen()) eng::Log::Info("window: no display, drawing offscreen");
  // Declared after the window it refers to, so it is destroyed first.
  eng::GLRenderer renderer(engine, *window);
  eng::EventTranslator translator;
  std::vector<eng::InputEvent> events;
  int status = 0;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  for (int frame = 1; !engine.quitRequested(); ++frame) {
    SDL_Event e;
    events.clear();
    while (SDL_PollEvent(&e)) translator.Translate(e, window->windowSize(), window->drawableSize(), events);
    // Queued ahead of engine.Frame, so this frame can act on the input.
    for (const auto& ev : events) engine.input().Queue(ev);
    engine.input().screenSize(window->drawableSize());

    const Uint64 now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - last) / static_cast<double>(freq);
    last = now;
    // A long stall (a dragged window, a debugger) must not throw the game forward.
    const float dt = static_cast<float>(std::min(real, 0.1));
    if (o.beforeFrame) o.beforeFrame(frame);
    // The game gets the capped step and the true time beside it: after a two-second stall, dt is
    // 0.1 and real is 2.0.
    engine.Frame(dt, real);
    // Taken before the swap, after which the back buffer's contents are no longer defined.
    if (!TakeScreenshots(renderer, o.screenshots, frame)) status = 1;
    window->Swap();
    // Zero or a negative count means no limit.
    if (o.frames > 0 && frame >= o.frames) break;

    const int fps = engine.time().targetFrameRate();
    if (fps > 0) {
      const double budget = 1.0 / fps;
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
      // Sleeps off what remains of the frame, counted from its start. At 60 frames a second with
      // 10 ms spent, 6.67 ms remain and the cast cuts that to 6. A target of zero or less skips
      // the wait.
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
  }
  engine.ApplicationQuit();
  return status;
}

int RunHeadlessDrawn(eng::Engine& engine, const DrawnRunOptions& o) {
  eng::WindowOptions w = o.window;
  w.hidden = true;
  std::string error;
  auto window = eng::GLWindow::Create(w, error);
  if (!window) {
    eng::Log::Error("screenshots need an OpenGL context: " + error);
    return 1;
  }
  eng::GLRenderer renderer(engine, *window);
  // A fixed step makes game time depend on the frame number, not on the machine's speed.
  constexpr float kStep = 1.0f / 60.0f;
  // Runs long enough for every shot: 10 frames asked for and a shot at frame 120 make 120 frames.
  const int frames = std::max(o.frames, LastScreenshotFrame(o.screenshots));
  int status = 0;
  for (int frame = 1; frame <= frames && !engine.quitRequested(); ++frame) {
    engine.input().screenSize(window->drawableSize());
    if (o.beforeFrame) o.beforeFrame(frame);
    engine.Frame(kStep, kStep);
    if (!TakeScreenshots(renderer, o.screenshots, frame)) status = 1;
    window->Swap();
  }
  engine.ApplicationQuit();
  return status;
}

}  // namespace app

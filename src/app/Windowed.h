#pragma once
// The drawing front ends: the real-time window, and headless runs that draw
// through SDL's offscreen driver so that screenshots can be taken.
#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/render/Window.h"

namespace app {

// The game's window: the engine's defaults under the game's name.
inline eng::WindowOptions GameWindowOptions() {
  eng::WindowOptions w;
  w.title = "Pancake Painter";
  return w;
}

struct DrawnRunOptions {
  eng::WindowOptions window = GameWindowOptions();
  std::vector<Screenshot> screenshots;  // frame numbers count from 1
  int frames = 0;                       // stop after this many frames; 0: until quit
  // Called before each frame with its number (scripted input, the bot).
  std::function<void(int frame)> beforeFrame;
};

// True when DISPLAY or WAYLAND_DISPLAY names a display to open a window on.
bool DisplayAvailable();

// Opens the window and runs in real time at Time::targetFrameRate() until
// the window closes, the engine is asked to quit or `frames` have run.
// Without a display it falls back to the offscreen driver. Returns 0, or 1
// when no window could be made or a screenshot failed.
int RunWindowed(eng::Engine& engine, const DrawnRunOptions& options);

// Runs `frames` frames of 1/60 s with an offscreen GL context and writes
// the screenshots. Returns 0, or 1 when no context could be made or a
// screenshot failed.
int RunHeadlessDrawn(eng::Engine& engine, const DrawnRunOptions& options);

}  // namespace app

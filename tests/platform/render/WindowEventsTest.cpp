/*
 * Checks how SDL events become the game's input events. Hand-made mouse, finger, key and window
 * events go through an EventTranslator, which appends its results to a vector or drops the event.
 * The translator remembers things between calls, such as which finger holds the pointer and
 * whether the window is minimised, so each of these tests has its own translator and the order of
 * the calls matters. The key lookup is checked separately.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/render/Window.h"

namespace eng {
namespace {

// SDL_Event is a union, so the coordinates must go into the member that fits the type: motion for
// moves, button for presses and releases. Passing SDL_TOUCH_MOUSEID as `which` marks an event that
// SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1 with y growing downwards,
// while mouse positions are in window units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// A 540 x 960 window drawn at twice the pixels (high DPI).
const vec2 kWindow(540, 960), kDrawable(1080, 1920);

// Each coordinate is scaled by 1080 / 540 = 2 and y is flipped: (10, 0) becomes (20, 1920 - 0),
// and the bottom right corner (540, 960) becomes (1080, 0).
TEST(WindowEvents, MouseBecomesPointerInDrawablePixelsFromTheBottomLeft) {
  EventTranslator t;
  std::vector<InputEvent> out;
  t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 0), kWindow, kDrawable, out);
  t.Translate(Mouse(SDL_MOUSEMOTION, 270, 480), kWindow, kDrawable, out);
  t.Translate(Mouse(SDL_MOUSEBUTTONUP, 540, 960), kWindow, kDrawable, out);
  t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID), kWindow, kDrawable,
              out);  // made up from touch
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, InputEvent::Type::PointerDown);
  EXPECT_EQ(out[0].position, vec2(20, 1920));
  EXPECT_EQ(out[1].type, InputEvent::Type::PointerMove);
  EXPECT_EQ(out[1].position, vec2(540, 960));
  EXPECT_EQ(out[2].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(out[2].position, vec2(1080, 0));
}

TEST(WindowEvents, FirstFingerDrivesThePointerAndOthersAreIgnored) {
  EventTranslator t;
  std::vector<InputEvent> out;
  // Gives x = 0.25 * 1080 = 270 and y = (1 - 0.75) * 1920 = 480.
  t.Translate(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), kWindow, kDrawable, out);
  t.Translate(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), kWindow, kDrawable, out);
  t.Translate(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), kWindow, kDrawable, out);
  t.Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), kWindow, kDrawable, out);
  t.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), kWindow, kDrawable, out);
  t.Translate(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), kWindow, kDrawable, out);  // free again
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].type, InputEvent::Type::PointerDown);
  EXPECT_EQ(out[0].position, vec2(270, 480));
  EXPECT_EQ(out[1].type, InputEvent::Type::PointerMove);
  EXPECT_EQ(out[2].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(out[3].type, InputEvent::Type::PointerDown);
}

TEST(WindowEvents, KeysFocusMinimiseAndClose) {
  EventTranslator t;
  std::vector<InputEvent> out;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_p;
  t.Translate(key, kWindow, kDrawable, out);
  // The same struct is sent again with single fields changed, so the repeat mark must be reset
  // before the key-up below.
  key.key.repeat = 1;
  t.Translate(key, kWindow, kDrawable, out);  // auto-repeat is not a new press
  key.type = SDL_KEYUP;
  key.key.repeat = 0;
  key.key.keysym.sym = SDLK_F5;  // not a game key
  t.Translate(key, kWindow, kDrawable, out);
  t.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), kWindow, kDrawable, out);
  t.Translate(Window(SDL_WINDOWEVENT_MINIMIZED), kWindow, kDrawable, out);
  t.Translate(Window(SDL_WINDOWEVENT_RESTORED), kWindow, kDrawable, out);
  t.Translate(Window(SDL_WINDOWEVENT_RESTORED), kWindow, kDrawable, out);  // was not minimised
  t.Translate(Window(SDL_WINDOWEVENT_CLOSE), kWindow, kDrawable, out);
  // Eight calls give five events: the repeated press, the F5 release and the second restore are
  // dropped.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].type, InputEvent::Type::KeyDown);
  EXPECT_EQ(out[0].key, Key::P);
  EXPECT_EQ(out[1].type, InputEvent::Type::Focus);
  // The flag tells the direction of a change: false here is focus lost, while for Pause true is
  // minimised and false is restored.
  EXPECT_FALSE(out[1].flag);
  EXPECT_EQ(out[2].type, InputEvent::Type::Pause);
  EXPECT_TRUE(out[2].flag);
  EXPECT_EQ(out[3].type, InputEvent::Type::Pause);
  EXPECT_FALSE(out[3].flag);
  EXPECT_EQ(out[4].type, InputEvent::Type::Quit);
}

// Takes both ends of the letter and digit ranges. A key the game has no use for gives Key::None.
TEST(WindowEvents, KeyMapping) {
  EXPECT_EQ(KeyFromSdl(SDLK_a), Key::A);
  EXPECT_EQ(KeyFromSdl(SDLK_z), Key::Z);
  EXPECT_EQ(KeyFromSdl(SDLK_0), Key::Num0);
  EXPECT_EQ(KeyFromSdl(SDLK_9), Key::Num9);
  EXPECT_EQ(KeyFromSdl(SDLK_SPACE), Key::Space);
  EXPECT_EQ(KeyFromSdl(SDLK_ESCAPE), Key::Escape);
  EXPECT_EQ(KeyFromSdl(SDLK_F1), Key::None);
}

}  // namespace
}  // namespace eng

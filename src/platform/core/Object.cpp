/*
 * Hands out and retires the slots behind weak handles, reusing freed slots under a new generation.
 */
#include "platform/core/Object.h"

namespace eng {

Handle HandleTable::Allocate(Object* o) {
  auto& s = slots_;
  auto& f = freeList_;
  if (s.empty()) s.emplace_back();  // slot 0: no live object has index 0
  uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[index].object = o;
  return Handle{index, s[index].generation};
}

void HandleTable::Release(Handle h) {
  auto& s = slots_;
  // A stale handle, such as one released twice, fails the generation check, so its slot enters the
  // free list only once.
  if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
  s[h.index].object = nullptr;
  if (++s[h.index].generation == 0) s[h.index].generation = 1;
  freeList_.push_back(h.index);
}

}  // namespace eng

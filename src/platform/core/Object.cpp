#include "platform/core/Object.h"

namespace eng {

std::vector<HandleTable::Slot>& HandleTable::slots() {
  static std::vector<Slot> s(1);  // slot 0 stays empty
  return s;
}

std::vector<uint32_t>& HandleTable::freeList() {
  static std::vector<uint32_t> f;
  return f;
}

Handle HandleTable::Allocate(Object* o) {
  auto& s = slots();
  auto& f = freeList();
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
  auto& s = slots();
  if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
  s[h.index].object = nullptr;
  if (++s[h.index].generation == 0) s[h.index].generation = 1;
  freeList().push_back(h.index);
}

}  // namespace eng

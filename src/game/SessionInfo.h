#pragma once
// Lives for the whole process, across scene reloads.
class SessionInfo {
 public:
  static inline int IsNewSession = 0;  // 1 once the player has started the game in this run
};

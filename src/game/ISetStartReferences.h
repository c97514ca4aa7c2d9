#pragma once
// A component of a world that finds its collaborators when the world sets up.
class ISetStartReferences {
 public:
  virtual ~ISetStartReferences() = default;
  virtual void SetStartReferences() = 0;
};

// Something that plays an animation when asked.
class IAnimatable {
 public:
  virtual ~IAnimatable() = default;
  virtual void StartAnimation() = 0;
};

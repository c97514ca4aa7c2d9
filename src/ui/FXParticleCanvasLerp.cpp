/*
 * Turns a fill value into a position and a timed run of particles. MoveProgressionParticles is the
 * entry point: it moves the object, starts the particle system on that same object if it is idle,
 * and schedules StopParticlePlayback.
 */
#include "ui/FXParticleCanvasLerp.h"

#include "game/GameMath.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

void FXParticleCanvasLerp::Start() {
  transform().position(startPosition);
  StopParticlePlayback();
}

void FXParticleCanvasLerp::MoveProgressionParticles(float lerpPercentage) {
  // A stop still pending from an earlier call would cut off the particles of this one.
  CancelInvoke("StopParticlePlayback");
  // Only x follows the fill. With ends at x = 2 and x = 10, a fill of 0.25 gives 4, and 1.5 is
  // held at 10.
  const float x = startPosition.x + (finishPosition.x - startPosition.x) * Clip01(lerpPercentage);
  transform().position({x, startPosition.y, startPosition.z});
  // Keeps the value as passed, before clamping.
  lerpSlider = lerpPercentage;
  FIllUpParticles();
  Invoke("StopParticlePlayback", 0.2f);
}

void FXParticleCanvasLerp::FIllUpParticles() {
  if (eng::ParticleSystem* ps = GetComponent<eng::ParticleSystem>(); ps && !ps->isPlaying()) ps->Play();
}

void FXParticleCanvasLerp::StopParticlePlayback() {
  if (eng::ParticleSystem* ps = GetComponent<eng::ParticleSystem>(); ps && ps->isPlaying()) ps->Stop();
}

void FXParticleCanvasLerp::Register(eng::TypeRegistry& r) {
  r.Component<FXParticleCanvasLerp>("FXParticleCanvasLerp")
      .field("startPosition", &FXParticleCanvasLerp::startPosition)
      .field("finishPosition", &FXParticleCanvasLerp::finishPosition)
      .field("lerpSlider", &FXParticleCanvasLerp::lerpSlider)
      .method("MoveProgressionParticles", &FXParticleCanvasLerp::MoveProgressionParticles)
      .method("FIllUpParticles", &FXParticleCanvasLerp::FIllUpParticles)
      .method("StopParticlePlayback", &FXParticleCanvasLerp::StopParticlePlayback);
}

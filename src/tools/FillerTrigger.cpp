/*
 * Recolours the particles that entered or left a trigger, working on fetched lists that are then
 * handed back to the particle system.
 */
#include "tools/FillerTrigger.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

void FillerTrigger::OnParticleTrigger() {
  auto* ps = GetComponent<eng::ParticleSystem>();
  if (!ps) return;
  std::vector<eng::Particle> entered, left;
  ps->GetTriggerParticles(eng::ParticleTriggerEvent::Enter, entered);
  ps->GetTriggerParticles(eng::ParticleTriggerEvent::Exit, left);
  for (eng::Particle& p : entered) p.startColor = eng::Color(1, 0, 0, 1);
  for (eng::Particle& p : left) {
    p.startColor = eng::Color(0, 1, 0, 1);
    // Logged once for each leaving particle, so a large burst writes many lines.
    eng::Log::Error("Particles triggered me");
  }
  // The colours were changed in local lists and would be lost without this step.
  ps->SetTriggerParticles(eng::ParticleTriggerEvent::Enter, entered);
  ps->SetTriggerParticles(eng::ParticleTriggerEvent::Exit, left);
}

void FillerTrigger::Register(eng::TypeRegistry& r) { r.Component<FillerTrigger>("FillerTrigger"); }

/*
 * Searches down from the root of its own hierarchy for the paint manager and hands it this
 * object's particle system, at Start and again on every later SetStartReferences call.
 */
#include "drawing/AddMeToParticleControll.h"

#include "drawing/ParticleMasterControll.h"
#include "platform/render/ParticleSystem.h"

void AddMeToParticleControll::Start() { SetStartReferences(); }

void AddMeToParticleControll::SetStartReferences() {
  eng::Transform* root = transform().root();
  pmControll = root ? root->gameObject()->GetComponentInChildren<ParticleMasterControll>() : nullptr;
  // With no manager under the root, nothing is registered.
  if (ParticleMasterControll* pm = pmControll.get()) pm->AddMeToList(GetComponent<eng::ParticleSystem>());
}

void AddMeToParticleControll::Register(eng::TypeRegistry& r) {
  r.Component<AddMeToParticleControll>("AddMeToParticleControll")
      .method("SetStartReferences", &AddMeToParticleControll::SetStartReferences);
}

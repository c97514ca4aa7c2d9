#pragma once
// The paint effects lay batter far denser than it shows: each disc overlaps
// the last ones by most of its size. This is the rule the renderer uses to
// skip the discs that cannot be seen (ParticleSystemRenderer::hiddenDisc).
#include "platform/render/ParticleSystem.h"

// A disc of the same colour and size as the last one kept, within a sixth of
// its size of it, hides behind it and its neighbours.
bool PaintDiscHidden(const eng::Particle& kept, float keptSize, const eng::Particle& p, float size,
                     float scale);

#pragma once
// Breaks an object's mesh into convex pieces that fly apart.
//
// The mesh is taken as a closed solid. Each cascade cuts every piece in two
// along a plane of random direction through the piece's centre, so n
// cascades give up to 2^n pieces. Cuts are capped with a polygon fanned from
// the cut's centre: exact for convex shapes; a concave mesh gets caps that
// close the outline of the cut, which suits debris. Every piece becomes an
// object beside the original (same parent, layer and tag) with the
// original's materials, a convex mesh collider and a rigid body, thrown from
// the original's centre outwards by `explodeForce` (an impulse); the
// original is destroyed.
//
// The shatter happens when Explode() is called (by name too), or, with
// `explodeOnContact`, on the first collision or trigger entry.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace eng {

class Random;
class TypeRegistry;

class MeshShatter : public Component {
 public:
  float explodeForce = 10;
  int cascades = 5;
  bool explodeOnContact = true;

  void OnCollisionEnter(const Collision&) override;
  void OnTriggerEnter(Collider&) override;
  void Explode();
  bool exploded() const { return exploded_; }
  // The piece objects made by Explode, in cut order (until the end of that
  // frame, when this component goes with its object).
  const std::vector<Ref<GameObject>>& pieces() const { return pieces_; }

  // The cutting on its own: pieces of `mesh` (in its own space), each with
  // its vertices relative to its centre, given in `centres`.
  static std::vector<std::shared_ptr<Mesh>> Cut(const Mesh& mesh, int cascades, Random& random,
                                                std::vector<vec3>& centres);
  // The volume a closed, outward-wound mesh encloses.
  static float Volume(const Mesh& mesh);

  static void Register(TypeRegistry& r);

 private:
  bool exploded_ = false;
  std::vector<Ref<GameObject>> pieces_;
};

}  // namespace eng

#pragma once
// Lays a flat ribbon of a given width and thickness along a SplinePath. The
// mesh goes on a child object of the path's object (the mesh holder), with
// two material slots: the road (top) and the underside (bottom and sides).
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/spline/SplinePath.h"

namespace eng {

class RoadMeshMaker;

class RoadMeshBuilder : public Component {
 public:
  Ref<SplinePath> path;  // null: the path on this object
  float roadWidth = 0.4f;
  float thickness = 0.15f;
  std::shared_ptr<Material> roadMaterial;
  std::shared_ptr<Material> undersideMaterial;
  // Rebuild the mesh whenever the path announces an update.
  bool rebuildOnPathUpdate = true;

  void OnEnable() override;

  // Takes the path's current shape (rebuilds its vertex path) and builds the mesh.
  void Rebuild();
  // Builds the mesh from the path as it stands, creating the holder if needed;
  // a mesh already built from the same vertex path and sizes is kept.
  void BuildMeshNow();
  // Takes a mesh made ahead (see RoadMeshMaker), finishing it if need be;
  // BuildMeshNow keeps it if it was made from the path and sizes it finds.
  void Adopt(RoadMeshMaker& made);
  GameObject* meshHolder() const { return holder_.get(); }
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  static void Register(TypeRegistry& r);

 private:
  void OnPathUpdated();
  SplinePath* Path() const;

  Ref<GameObject> holder_;
  std::shared_ptr<Mesh> mesh_;
  // What mesh_ was built from.
  uint64_t builtVertices_ = 0;
  float builtWidth_ = 0, builtThickness_ = 0;
  bool builtClosed_ = false;
};

// The ribbon itself, in the path's local space: top face in submesh 0,
// bottom and sides in submesh 1. Closed paths close the ribbon.
std::shared_ptr<Mesh> MakeRoadMesh(const std::vector<vec3>& vertices, bool closed, float width,
                                   float thickness);

// Makes the ribbon MakeRoadMesh makes, a few path vertices at a time, so
// that a road can be made over the frames before it is shown.
class RoadMeshMaker {
 public:
  RoadMeshMaker(std::vector<vec3> vertices, bool closed, float width, float thickness);
  // From a path's vertex path as it stands now.
  RoadMeshMaker(const SplinePath& path, float width, float thickness);

  // Lays up to `count` more path vertices; true once all are laid.
  bool Step(size_t count);
  bool done() const { return laid_ == vertices_.size(); }
  // The mesh, finished first if need be.
  std::shared_ptr<Mesh> Finish();

  // What it is made from.
  uint64_t verticesId() const { return verticesId_; }
  bool closed() const { return closed_; }
  float width() const { return width_; }
  float thickness() const { return thickness_; }

 private:
  std::vector<vec3> vertices_;
  uint64_t verticesId_ = 0;
  bool closed_;
  float width_, thickness_;
  std::shared_ptr<Mesh> mesh_;
  size_t laid_ = 0;
  float along_ = 0;
  bool finished_ = false;
};

}  // namespace eng

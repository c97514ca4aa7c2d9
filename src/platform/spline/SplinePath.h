#pragma once
// A path made of cubic Bezier segments, sampled into a vertex path with even
// spacing. Queries are in world space: the path follows its object's
// transform. Drawings lie in the object's local XZ plane, so the path's up is
// the object's local +Y (the pan's surface normal).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

// What a distance outside 0..length gives.
enum class EndOfPathInstruction : int {
  Loop = 0,     // wraps around; exactly the length gives the end point
  Reverse = 1,  // ping-pong between start and end
  Stop = 2,     // clamps to the start or the end
};

// Samples cubic segments (anchor, control, control, anchor, control, ...;
// 3n+1 points) into vertices spaced `spacing` apart along the curve. The first
// vertex is the first anchor and the last one the last anchor.
std::vector<vec3> SampleBezier(const std::vector<vec3>& points, float spacing);

class SplinePath : public Component {
 public:
  // Anchors and controls in local space: a0 c0 c1 a1 c2 c3 a2 ... (3n+1
  // points). A closed path ends on its first anchor.
  std::vector<vec3> bezierPoints;
  bool closed = false;
  float vertexSpacing = 0.05f;

  // Raised by TriggerPathUpdate, after the vertex path has been rebuilt.
  Event<> pathUpdated;

  void Awake() override;

  // Rebuilds the vertex path from bezierPoints and raises pathUpdated.
  void TriggerPathUpdate();
  // Rebuilds the vertex path from bezierPoints without raising anything
  // (content or code changed the points). Points and spacing unchanged since
  // the last sampling keep the vertex path as it is: the rider asks for this
  // at every line change, on paths that never change shape.
  void InitializeEditorData();
  void SetBezierPoints(std::vector<vec3> points, bool isClosed);

  float length() const;
  // World-space cumulative length at each vertex: first 0, last length().
  const std::vector<float>& cumulativeLengths() const;
  int vertexCount() const;
  vec3 GetVertex(int i) const;                     // world space
  const std::vector<vec3>& worldVertices() const;  // all of them at once
  const std::vector<vec3>& localVertices() const;  // local space
  // Names the current vertex path: a new number whenever it is sampled anew,
  // so that what is built from it can tell whether it is still current.
  uint64_t verticesId() const;

  vec3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  vec3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // Forward along the path, up along the drawing surface's normal.
  quat GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  vec3 GetNormal() const;  // world up of the drawing surface
  // Distance along the path of the point of the path closest to worldPoint.
  float GetClosestDistanceAlongPath(const vec3& worldPoint) const;
  vec3 GetClosestPointOnPath(const vec3& worldPoint) const;

  // Maps a distance into 0..length under an instruction.
  static float MapDistance(float distance, float length, EndOfPathInstruction end);

  static void Register(TypeRegistry& r);

 private:
  struct Local {
    std::vector<vec3> vertices;
    std::vector<vec3> bezier;  // what they were sampled from
    float spacing = 0;
    uint64_t id = 0;
  };
  struct Chunk {
    vec3 min, max;
    int first, last;  // segment range [first, last)
  };
  void EnsureLocal() const;
  void EnsureWorld() const;
  // Vertex index i and fraction t such that the point at distance d lies
  // between vertex i and i+1; d already mapped into 0..length.
  void Locate(float d, int& i, float& t) const;
  float ClosestOnSegment(int seg, const vec3& p, float& bestSq) const;
  const quat& RotationAt(size_t i) const;

  mutable std::shared_ptr<const Local> local_;
  mutable uint64_t worldVersion_ = 0;
  mutable bool worldValid_ = false;
  mutable bool worldClosed_ = false;
  mutable std::vector<vec3> world_;
  mutable std::vector<vec3> tangents_;   // world, per vertex
  mutable std::vector<quat> rotations_;  // world, per vertex, once rotationKnown_
  mutable std::vector<uint8_t> rotationKnown_;
  mutable std::vector<float> cumulative_;
  mutable std::vector<Chunk> chunks_;
  mutable vec3 normal_{0, 1, 0};
  mutable float length_ = 0;
};

}  // namespace eng

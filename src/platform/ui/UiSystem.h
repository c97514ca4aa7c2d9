#pragma once
// The interface system: every frame it lays out the enabled canvases of the
// engine's scene and appends their triangles to the screen overlay; before
// the frame ticks it hands pointer events (and presses by path) to the
// topmost element under the pointer. Game code still reads the raw pointer
// from Input in the same frame.
//
//   eng::UiSystem ui(engine);  // adds itself to the engine, removes itself when destroyed
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Draw2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace eng {

class PagedScrollView;

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The most recently created system, or null.
  static UiSystem* Current();

  void BeginFrame() override;  // clears the overlay of the previous frame
  void PreUpdate() override;
  void LateFrame(float dt) override;
  void SceneUnloading() override;

  // Lays out every canvas; with `out`, also appends the triangles.
  void Layout(std::vector<DrawBatch2D>* out = nullptr, float dt = 0);
  // The topmost graphic that catches the pointer at a window point, over the
  // rectangles of the last layout.
  Graphic* Raycast(vec2 screenPoint);
  // Whether the last pointer press began on an element that catches it.
  bool pointerOverUi() const { return overUi_; }
  // Acts as a tap on the element at `path` ("Root/Child/..."): pointer down,
  // up and click on it, without pixel coordinates. False if nothing reacts.
  bool Press(std::string_view path);
  size_t hitCount() { return Hits().size(); }

  float dragThreshold = 10;  // window pixels before a press becomes a drag

 private:
  // One walk of the canvases: rectangles, hit list and, when `draw`, the
  // draw list in built_; returns the number of batches used.
  size_t Pass(bool draw, float dt);
  struct Hit {
    Graphic* graphic;
    mat3 toScreen;
    Rect rect;
    vec4 clip;
  };
  struct Clip {
    bool on = false;
    bool empty = false;
    Rect r;
  };
  // The shape of the walk, kept until a hierarchy or the set of canvases
  // changes: each canvas's active elements depth first, with the components
  // the walk looks at, so a frame only redoes the arithmetic.
  struct Node {
    GameObject* object;
    RectTransform* rect;
    PagedScrollView* scroll;
    int parent;  // index in nodes_, -1 for a canvas
    uint32_t firstGraphic, endGraphic;
    // Filled by each pass.
    Rect r;
    mat3 m;
    Clip childClip;
    // What the placement was worked out from: the transform's version (any
    // change of its local place bumps it) and the rect settings.
    uint64_t seenVersion = 0;
    vec2 seenMin{0.0f}, seenMax{0.0f}, seenPivot{0.0f}, seenSize{0.0f};
    bool arranged = false;  // r and m hold a result
    bool moved = true;      // r or m changed in this pass
  };
  struct Root {
    Canvas* canvas;
    uint32_t first, end;  // nodes_
    // The canvas's scale and what it was worked out from.
    bool scaled = false;
    vec2 screen{0.0f}, reference{0.0f};
    float match = 0, scale = 1;
    // Placed by an earlier pass, for this window and scale.
    bool placed = false;
    vec2 placedScreen{0.0f};
    float placedScale = 0;
  };
  bool ShapeChanged() const;
  void BuildShape();
  void AddNode(GameObject* g, int parent);
  // Whether the element's own place or rect settings changed since it was placed.
  bool Moved(const Node& n) const;
  // Works out the node's rectangle and its map to window pixels; true when
  // either differs from before (or the node is new).
  bool Arrange(Node& n, vec2 screen, float canvasScale);
  void Compute(Node& n, vec2 screen, float canvasScale);
  void Place(Node& n, const Clip& clip, DrawList* list, float dt);
  // Hands the element's placement to its rect transform and, with `list`,
  // its graphics to the draw list and the hit list.
  void Record(const Node& n, const Clip& clip, DrawList* list, float ppu);
  // The rect transform's half of Record, small enough to stay inline in a
  // walk that draws nothing.
  void WriteRect(const Node& n, const vec4& clip);
  // Adds the element's graphics that catch the pointer to the hit list.
  void CollectHits(const Node& n, const vec4& clip);
  // The hit list of the last layout. A layout that draws nothing leaves it
  // to be gathered here when first asked for: only a press reads it, and a
  // press lays out afresh first.
  const std::vector<Hit>& Hits();
  static vec4 Scissor(const Clip& c) { return c.on ? vec4(c.r.x, c.r.y, c.r.w, c.r.h) : vec4(0.0f); }
  void Down(vec2 p);
  void Move(vec2 p);
  void Up(vec2 p);
  void ResetPress();

  Engine& engine_;
  std::vector<Hit> hits_;
  bool hitsPending_ = false;     // the last layout drew nothing and gathered no hits
  std::vector<Root> roots_;      // in enabling order
  std::vector<Root*> canvases_;  // this pass's, in drawing order
  std::vector<Node> nodes_;
  std::vector<Graphic*> graphics_;
  uint64_t shapeChanges_ = 0;
  std::vector<Canvas*> shapeCanvases_;
  const Scene* shapeScene_ = nullptr;
  bool shapeValid_ = false;
  std::vector<DrawBatch2D> built_;
  int frame_ = 0;
  float canvasScale_ = 1;
  const TypeInfo* rectType_ = nullptr;
  const TypeInfo* graphicType_ = nullptr;
  const TypeInfo* scrollType_ = nullptr;
  // The press in progress.
  Ref<GameObject> pressTarget_;
  Ref<GameObject> dragTarget_;
  bool pressing_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  bool overUi_ = false;
  vec2 pressPos_{0.0f}, lastPos_{0.0f};
};

}  // namespace eng

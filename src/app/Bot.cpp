#include "app/Bot.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/TapToPlay.h"
#include "phases/ColorPickHandler.h"
#include "phases/PickColorForPancake.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {
// The finger runs along the line a little ahead of the rider, fast enough
// that every frame's move counts as drawing (more than 0.1 units).
constexpr float kFingerStep = 0.17f;
constexpr float kLeadMin = 0.2f, kLeadMax = 1.2f;
// The look-out's own measure of an obstacle's shape is trusted to within
// kSlack, and the stretch of line it looks along to within kWindowSlack.
constexpr float kSlack = 0.05f, kWindowSlack = 0.01f;
eng::InputEvent Pointer(eng::InputEvent::Type type, eng::vec2 at) {
  eng::InputEvent e;
  e.type = type;
  e.position = at;
  return e;
}
}  // namespace

bool ParseColourPolicy(const std::string& text, ColourPolicy& out) {
  if (text == "design")
    out = ColourPolicy::Design;
  else if (text == "random")
    out = ColourPolicy::Random;
  else
    return false;
  return true;
}

Bot::Bot(eng::Engine& engine, bool careless, ColourPolicy colours)
    : engine_(engine),
      careless_(careless),
      colours_(colours),
      pickRandom_(static_cast<std::minstd_rand::result_type>(engine.time().frameCount() + 1)) {}

void Bot::Down(eng::vec2 at) {
  engine_.input().Queue(Pointer(eng::InputEvent::Type::PointerDown, at));
  held_ = true;
  at_ = at;
}

void Bot::Move(eng::vec2 at) {
  engine_.input().Queue(Pointer(eng::InputEvent::Type::PointerMove, at));
  at_ = at;
}

void Bot::Up() {
  engine_.input().Queue(Pointer(eng::InputEvent::Type::PointerUp, at_));
  held_ = false;
}

std::string Bot::PathOf(const eng::GameObject* g) const {
  std::string path;
  for (; g; g = g->parent()) path = path.empty() ? g->name : g->name + "/" + path;
  return path;
}

SplineRiderControll* Bot::Rider() const {
  GameManager* gm = GameManager::_Ins();
  eng::GameObject* world = gm ? gm->currentWorld.get() : nullptr;
  if (!world) return nullptr;
  if (riderWorld_.get() != world || !rider_) {
    riderWorld_ = world;
    rider_ = world->GetComponentInChildren<SplineRiderControll>();
  }
  SplineRiderControll* rider = rider_.get();
  return rider && rider->gameObject()->activeInHierarchy() ? rider : nullptr;
}

bool Bot::PickColour(GameManager& gm) {
  if (colourTapped_) {  // a tap: down one frame, up the next
    colourTapped_ = false;
    Up();
    return true;
  }
  if (gm.GamePhase() != 0) return false;
  if (!pick_ || !pick_->gameObject()->activeInHierarchy())
    pick_ = engine_.scene().FindObjectOfType<PickColorForPancake>();
  PickColorForPancake* pick = pick_.get();
  if (!pick) return false;
  std::vector<eng::GameObject*> shown;
  for (auto& b : pick->img_colorPickers)
    if (ColorPickHandler* h = b.get(); h && h->gameObject()->activeInHierarchy())
      shown.push_back(h->gameObject());
  if (shown.empty()) {
    colourFrames_ = 0;
    return false;
  }
  stuckFrames_ = 0;
  if (held_) {
    Up();
    return true;
  }
  if (++colourFrames_ < kColourReadFrames) return true;
  // Three buttons: the first is the design colour. One: the go-on button.
  eng::GameObject* button = shown.front();
  if (shown.size() > 1 && colours_ == ColourPolicy::Random)
    button = shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(pickRandom_)];
  auto* rt = button->GetComponent<eng::RectTransform>();
  if (!rt || rt->layoutFrame() < 0) return true;  // not laid out yet
  Down(eng::Apply(rt->toScreen(), rt->rect().center()));
  eng::Log::Info("autoplay: tapped colour " + PathOf(button) + " at frame " +
                 std::to_string(engine_.time().frameCount()));
  colourTapped_ = true;
  colourFrames_ = 0;
  return true;
}

namespace {
// The colliders on objects tagged "Enemy", inactive ones too, depth first.
template <class F>
void VisitEnemyColliders(const eng::GameObject& g, F&& f) {
  if (g.IsDestroyed()) return;
  if (g.CompareTag("Enemy"))
    for (const auto& c : g.components())
      if (auto* collider = dynamic_cast<eng::Collider*>(c.get()); collider && !c->IsDestroyed()) f(*collider);
  for (const auto& child : g.children()) VisitEnemyColliders(*child, f);
}
}  // namespace

void Bot::GatherEnemies() const {
  // Gathered again only after a new collider (enemies are tagged before
  // they get theirs); those since disabled or gone are passed over later.
  // The tag is asked before any component is looked at: a search by type
  // casts every component of the scene.
  if (eng::Collider::made() == enemiesAt_) return;
  enemiesAt_ = eng::Collider::made();
  enemies_.clear();
  for (const auto& root : engine_.scene().roots())
    VisitEnemyColliders(*root, [this](eng::Collider& c) {
      enemies_.push_back({eng::Ref<eng::Collider>(&c), c.kind()});
    });
}

bool Bot::PlaceEnemies() const {
  // Each collider's shape as the physics builds it from its transform: a
  // box turned with the object and sized by its scale, a ball by its
  // largest scale.
  shapes_.clear();
  for (const Enemy& e : enemies_) {
    const eng::Collider* c = e.collider.get();
    if (!c || !c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
    const eng::Transform& t = c->transform();
    const eng::vec3 scale = glm::abs(t.lossyScale());
    Shape s{};
    s.collider = c;
    if (e.kind == eng::Collider::Kind::Box) {
      const auto& box = static_cast<const eng::BoxCollider&>(*c);
      s.centre = t.TransformPoint(box.center);
      s.axes = glm::mat3_cast(t.rotation());
      s.half = glm::abs(box.size) * scale * 0.5f;
      const eng::mat3 reach(glm::abs(s.axes[0]), glm::abs(s.axes[1]), glm::abs(s.axes[2]));
      const eng::vec3 bound = reach * s.half + kSlack;
      s.lo = s.centre - bound;
      s.hi = s.centre + bound;
    } else if (e.kind == eng::Collider::Kind::Sphere) {
      const auto& ball = static_cast<const eng::SphereCollider&>(*c);
      s.ball = true;
      s.centre = t.TransformPoint(ball.center);
      s.radius = std::abs(ball.radius) * std::max({scale.x, scale.y, scale.z});
      s.lo = s.centre - (s.radius + kSlack);
      s.hi = s.centre + (s.radius + kSlack);
    } else {
      return false;
    }
    shapes_.push_back(s);
  }
  return true;
}

void Bot::ProbesNearEnemies(const eng::vec3& lo, const eng::vec3& hi) const {
  // Each shape is measured against every probe, with some slack.
  nearest_.assign(probes_.size(), std::numeric_limits<float>::max());
  for (const Shape& s : shapes_) {
    if (s.ball) {
      for (size_t k = 0; k < probes_.size(); ++k)
        nearest_[k] = std::min(nearest_[k], std::max(0.0f, glm::distance(probes_[k], s.centre) - s.radius));
      continue;
    }
    if (!glm::all(glm::lessThanEqual(s.lo, hi)) || !glm::all(glm::lessThanEqual(lo, s.hi))) continue;
    // A probe beyond its reach of the box round the shape is farther than
    // that from the shape too.
    const eng::vec3 nearLo = s.lo - (kProbeRadius + kWindowSlack),
                    nearHi = s.hi + (kProbeRadius + kWindowSlack);
    for (size_t k = 0; k < probes_.size(); ++k) {
      if (!glm::all(glm::lessThanEqual(nearLo, probes_[k])) ||
          !glm::all(glm::lessThanEqual(probes_[k], nearHi)))
        continue;
      const eng::vec3 d = probes_[k] - s.centre;
      eng::vec3 nearest = s.centre;
      for (int i = 0; i < 3; ++i)
        nearest += s.axes[i] * glm::clamp(glm::dot(d, s.axes[i]), -s.half[i], s.half[i]);
      nearest_[k] = std::min(nearest_[k], glm::distance(probes_[k], nearest));
    }
  }
  order_.clear();
  for (size_t k = 0; k < probes_.size(); ++k)
    if (nearest_[k] <= kProbeRadius + kSlack) order_.push_back({nearest_[k], k});
  std::sort(order_.begin(), order_.end());
}

bool Bot::ProbesStand(const eng::SplinePath& path, float from, float last) const {
  const ProbeWindow& w = probesFor_;
  return w.path.get() == &path && w.from == from && w.last == last && w.vertices == path.verticesId() &&
         w.placement == path.transform().version();
}

void Bot::PlaceProbes(const eng::SplinePath& path, float from, float last) const {
  probes_.clear();
  for (float d = from; d <= last; d += kProbeStep)
    probes_.push_back(path.GetPointAtDistance(d, eng::EndOfPathInstruction::Stop));
  if (!probes_.empty()) {
    probesLo_ = probesHi_ = probes_.front();
    for (const eng::vec3& p : probes_) {
      probesLo_ = glm::min(probesLo_, p);
      probesHi_ = glm::max(probesHi_, p);
    }
  }
  // Placing the probes brought the line's placement up to date, so any
  // later move of the line or above it bumps this version.
  probesFor_ = {eng::Ref<eng::SplinePath>(const_cast<eng::SplinePath*>(&path)), path.verticesId(),
                path.transform().version(), from, last};
}

bool Bot::ObstacleAhead(const SplineRiderControll& rider) const {
  eng::SplinePath* path = rider.CurrentPath();
  if (!path) return false;
  GatherEnemies();
  const bool known = PlaceEnemies();
  // No enemy up, no probe can touch one (most of the early levels).
  if (known && shapes_.empty()) return false;
  const float from = std::max(0.0f, rider.distanceTravelled - kLookBehind);
  const float to = std::min(path->length(), rider.distanceTravelled + rider.speed * kLookAheadSeconds + 0.2f);
  const float last = to + 1e-4f;  // the farthest a probe may lie along the line
  if (!ProbesStand(*path, from, last)) {
    // Along the line no probe lies farther from the point midway than half
    // the stretch: when every enemy's box stands beyond that and a probe's
    // reach, no probe is near any, and none need be placed.
    if (known) {
      const float mid = (from + last) * 0.5f;
      const eng::vec3 centre = path->GetPointAtDistance(mid, eng::EndOfPathInstruction::Stop);
      const float reach = std::max(0.0f, last - mid) + kProbeRadius + kWindowSlack;
      const bool near = std::any_of(shapes_.begin(), shapes_.end(), [&](const Shape& s) {
        const eng::vec3 out = glm::max(glm::max(s.lo - centre, centre - s.hi), eng::vec3(0.0f));
        return glm::dot(out, out) <= reach * reach;
      });
      if (!near) return false;
    }
    PlaceProbes(*path, from, last);
  }
  if (probes_.empty()) return false;
  const auto enemyIn = [this] {
    for (eng::Collider* c : hits_)
      if (c->enabled() && c->gameObject()->CompareTag("Enemy")) return true;
    return false;
  };
  if (known) {
    // Only a probe within reach of an obstacle's shape can touch it; the
    // physics is asked about those alone.
    ProbesNearEnemies(probesLo_ - kProbeRadius, probesHi_ + kProbeRadius);
  } else {
    order_.clear();  // every probe is asked, in order
    for (size_t k = 0; k < probes_.size(); ++k) order_.push_back({0.0f, k});
  }
  // The physics' own exact test of each enemy near a probe comes before
  // its search of the whole world, which is then needed only when none
  // touches it (another collider may have been tagged "Enemy" since).
  for (const auto& [nearest, i] : order_) {
    for (const Shape& s : shapes_)
      if (s.collider->OverlapsSphere(probes_[i], kProbeRadius) &&
          s.collider->gameObject()->CompareTag("Enemy"))
        return true;
    eng::Physics::OverlapSphereNonAlloc(probes_[i], kProbeRadius, hits_);
    if (enemyIn()) return true;
  }
  return false;
}

void Bot::BeforeFrame() {
  ++frames_;
  GameManager* gm = GameManager::_Ins();
  if (!gm) return;
  // A colour pick also starts the level: the buttons come before the panel.
  if (gm->pickPancakeColors_AB && PickColour(*gm)) return;
  if (!gm->gameStarted) {
    // Press the tap-to-play panel now and then until the level begins.
    if (frames_ - lastPress_ < 30) {
      ++stuckFrames_;
      return;
    }
    lastPress_ = frames_;
    for (TapToPlay* t : engine_.scene().FindObjectsOfType<TapToPlay>())
      if (eng::GameObject* panel = t->tapToPlayCanvas.get(); panel && panel->activeInHierarchy()) {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::Press;
        e.path = PathOf(panel);
        engine_.input().Queue(e);
        return;
      }
    ++stuckFrames_;
    return;
  }
  SplineRiderControll* rider = Rider();
  eng::Camera* cam = gm->mainCam.get();
  if (!cam) cam = eng::Camera::main();
  if (gm->GamePhase() >= 1) {
    if (phaseOneFrame_ < 0) phaseOneFrame_ = frames_;
    stuckFrames_ = 0;
    if (held_) {
      Up();
      return;
    }
    // Tap to flip once baking is done.
    if (!flipTapped_ && engine_.time().time() > gm->bakingTime + 0.1f) {
      flipTapped_ = true;
      const eng::vec2 s = engine_.input().screenSize();
      Down({s.x * 0.5f, s.y * 0.5f});
    }
    return;
  }
  if (!rider || !cam) return;

  const float progress = rider->splineCounter * 10000.0f + rider->distanceTravelled;
  stuckFrames_ = progress > lastProgress_ + 1e-4f || rider->changeLanes ? 0 : stuckFrames_ + 1;
  lastProgress_ = std::max(lastProgress_, progress);

  eng::SplinePath* path = rider->CurrentPath();
  // A hit blocks the rider until the finger is lifted.
  if (held_ && rider->resetByLettingGo) {
    Up();
    return;
  }
  if (!careless_) {
    // The glide to the next line passes over obstacles too: no finger, no hit.
    if (rider->changeLanes) {
      if (held_) Up();
      return;
    }
    if (!path || !ObstacleAhead(*rider)) {
      waitFrames_ = 0;
    } else if (waitFrames_ < kMaxWaitFrames) {
      ++waitFrames_;
      if (held_) Up();
      return;
    }
  }
  if (!gm->drawSplines) {
    // Hold anywhere on the pan.
    if (!held_ && path) {
      const eng::vec3 p = cam->WorldToScreenPoint(path->GetPointAtDistance(0));
      Down({p.x, p.y});
    }
    return;
  }
  // Finger drawing: lift between lines, then drag just ahead of the rider.
  if (rider->changeLanes || !path) {
    if (held_) Up();
    return;
  }
  const float d = rider->distanceTravelled;
  if (!held_) {
    fingerAt_ = d;
    const eng::vec3 p = cam->WorldToScreenPoint(rider->transform().position());
    Down({p.x, p.y});
    return;
  }
  fingerAt_ = std::clamp(fingerAt_ + kFingerStep, d + kLeadMin, d + kLeadMax);
  // A finger that has run far ahead of a rider that no longer follows it
  // stands still, and a still finger draws nothing: lift it and start again.
  stalledFrames_ = fingerAt_ >= d + kLeadMax - 1e-4f ? stalledFrames_ + 1 : 0;
  if (stalledFrames_ > kStalledFrames) {
    stalledFrames_ = 0;
    Up();
    return;
  }
  const eng::vec3 target =
      path->GetPointAtDistance(std::min(fingerAt_, path->length() + 0.5f), eng::EndOfPathInstruction::Stop);
  const eng::vec3 p = cam->WorldToScreenPoint(target);
  Move({p.x, p.y});
}

}  // namespace app

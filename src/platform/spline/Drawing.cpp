#include "platform/spline/Drawing.h"

#include "platform/core/Files.h"
#include "platform/core/Jobs.h"
#include "platform/core/JsonDepth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/SvgPath.h"

namespace eng {

namespace {

using Resolver = std::function<std::shared_ptr<Material>(const PaletteEntry&)>;

// What a drawing may ask for. Each walk into a group is a call, and every
// curve segment is sampled, painted and meshed: the shipped drawings stay
// under 10 levels and 100 segments a line, and these limits keep a broken or
// hostile file from overflowing the stack or stalling the load.
constexpr int kMaxGroupDepth = 64;
constexpr size_t kMaxLineSegments = 2000;
constexpr size_t kMaxDrawingSegments = 10000;
// Pan units, once fitted into the pan (its radius is 2.5): the rider rides
// and the batter is laid along every unit. The longest shipped line is 20
// units, the longest drawing 61.
constexpr float kMaxLineLength = 500;
constexpr float kMaxDrawingLength = 2000;

// The buffer holds '#', six digits and the ending zero; the clamp keeps each channel to two
// digits. A channel of 0.5 gives 127.5, rounded to 128, and prints as 80.
std::string Hex(const Color& c) {
  char buf[8];
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b(c.r), b(c.g), b(c.b));
  return buf;
}

// Style properties override presentation attributes.
std::string Property(const pugi::xml_node& n, const char* name) {
  std::string value;
  if (auto a = n.attribute(name)) value = a.value();
  const std::string style = n.attribute("style").value();
  std::istringstream ss(style);
  std::string decl;
  // Declarations are read in order, so the last one of a name wins: "fill:blue; fill:#112233"
  // gives #112233. A piece without a colon is skipped.
  while (std::getline(ss, decl, ';')) {
    const size_t colon = decl.find(':');
    if (colon == std::string::npos) continue;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(" \t\n\r"));
      s.erase(s.find_last_not_of(" \t\n\r") + 1);
      return s;
    };
    if (trim(decl.substr(0, colon)) == name) value = trim(decl.substr(colon + 1));
  }
  return value;
}

// What a group hands down to its children. Walk changes a copy for each element, so one sibling's
// paint or transform never reaches the next. An empty stroke or fill means none has been found
// yet.
struct Context {
  Affine2 transform;
  std::string stroke, fill;  // inherited, as written
  std::string fillGroup;
};

// A path as read, before the fit into the pan, which needs all the lines first. points holds 3n +
// 1 entries: a start, then two control points and an end for each curve.
struct RawLine {
  std::string id;
  std::string element;  // for messages
  std::string fillGroup;
  bool closed = false;
  std::vector<vec2> points;  // SVG user space, transformed
  Color color;
};

// Log::Warning, or a list the caller logs later (an import on a worker thread).
struct Warnings {
  std::vector<std::string>* held = nullptr;
  void operator()(std::string text) const {
    if (held)
      held->push_back(std::move(text));
    else
      Log::Warning(text);
  }
};

// Collects the lines of one document. An error clears ok but the walk goes on, so one pass can
// report faults in several elements; Parse then refuses the file. file and errors are references
// and must outlive the walker.
struct Walker {
  const std::string& file;
  std::vector<std::string>& errors;
  Warnings warn;
  std::vector<RawLine> lines;
  bool ok = true;
  int pathCount = 0;
  size_t segments = 0;  // of every line so far

  void Error(const std::string& element, const std::string& what) {
    errors.push_back(file + ": " + element + ": " + what);
    ok = false;
  }

  static std::string Describe(const pugi::xml_node& n, int index) {
    std::string d = n.name();
    if (auto id = n.attribute("id"))
      d += " '" + std::string(id.value()) + "'";
    else if (index >= 0)
      d += " #" + std::to_string(index + 1);
    return d;
  }

  void Walk(const pugi::xml_node& node, Context ctx, int depth = 0) {
    for (pugi::xml_node n : node.children()) {
      if (n.type() != pugi::node_element) continue;
      const std::string tag = n.name();
      if (tag == "defs" || tag == "title" || tag == "desc" || tag == "metadata" || tag == "style") continue;
      Context c = ctx;
      const bool isPath = tag == "path";
      const std::string element = Describe(n, isPath ? pathCount : -1);
      if (auto t = n.attribute("transform")) {
        Affine2 m;
        std::string err;
        if (!ParseSvgTransform(t.value(), m, err)) {
          Error(element, err);
          continue;
        }
        c.transform = c.transform * m;
      }
      // An element without the property keeps the inherited text. "none" is not empty, so it does
      // replace the parent's paint.
      if (std::string s = Property(n, "stroke"); !s.empty()) c.stroke = s;
      if (std::string f = Property(n, "fill"); !f.empty()) c.fill = f;
      if (tag == "g" || tag == "svg" || tag == "a") {
        const std::string id = n.attribute("id").value();
        // The innermost group with "Fill" in its id gives the name; other groups keep the
        // inherited one. The match is case-sensitive, so "fill" does not count.
        if (id.find("Fill") != std::string::npos) c.fillGroup = id;
        // A group directly under the root is level 1, so 64 nested groups pass and the 65th is
        // refused. The return also leaves out the elements that follow it in the same parent.
        if (depth + 1 > kMaxGroupDepth) {
          Error(element + " at character " + std::to_string(n.offset_debug()),
                "groups nested deeper than " + std::to_string(kMaxGroupDepth) + " levels");
          return;
        }
        Walk(n, c, depth + 1);
      } else if (isPath) {
        ++pathCount;
        Path(n, c, element);
      } else {
        warn(file + ": " + element + ": only path elements make lines; ignored");
      }
    }
  }

  void Path(const pugi::xml_node& n, const Context& c, const std::string& element) {
    RawLine line;
    line.id = n.attribute("id").value();
    line.element = element;
    line.fillGroup = c.fillGroup;
    const std::string d = n.attribute("d").value();
    if (d.find_first_not_of(" \t\r\n") == std::string::npos) {
      Error(element, "no path data (attribute d)");
      return;
    }
    std::vector<SvgSubpath> subs;
    std::string err;
    if (!ParseSvgPathData(d, subs, err)) {
      Error(element, err);
      return;
    }
    // One line is one stroke: later subpaths join the first with a straight run.
    for (const SvgSubpath& s : subs) {
      if (line.points.empty()) {
        line.points = s.points;
      } else {
        // The join is a cubic with control points at one and two thirds: from (0,0) to (3,0) they
        // are (1,0) and (2,0). The subpath's first point is already there as `to`, so it is
        // skipped below, which keeps the 3n + 1 layout. This relies on each subpath having at
        // least one point.
        const vec2 from = line.points.back(), to = s.points.front();
        line.points.insert(line.points.end(),
                           {from + (to - from) / 3.0f, from + (to - from) * (2.0f / 3.0f), to});
        line.points.insert(line.points.end(), s.points.begin() + 1, s.points.end());
      }
    }
    // 3n + 1 points divided by 3 rounds down to n: 7 points are 2 curves. The joins count as well.
    const size_t count = line.points.size() / 3;
    if (count > kMaxLineSegments) {
      Error(element, std::to_string(count) + " curve segments; a line may have at most " +
                         std::to_string(kMaxLineSegments));
      return;
    }
    // The total stays above the limit after the error, so later paths stop here without another
    // message.
    if (segments > kMaxDrawingSegments) return;  // said once
    segments += count;
    if (segments > kMaxDrawingSegments) {
      Error(element,
            "the drawing has more than " + std::to_string(kMaxDrawingSegments) + " curve segments in all");
      return;
    }
    line.closed = subs.size() == 1 && subs[0].closed;
    for (vec2& p : line.points) p = c.transform.Apply(p);

    const bool fillLine = !c.fillGroup.empty();
    const std::string& first = fillLine ? c.fill : c.stroke;
    const std::string& second = fillLine ? c.stroke : c.fill;
    bool none = true;
    // Takes the first paint that is a real colour: a fill line with fill "none" and stroke
    // "#5A3A22" gets the stroke. A paint never given is skipped, and SVG's default black fill is
    // not assumed, so a path with neither is an error.
    for (const std::string* s : {&first, &second}) {
      if (s->empty()) continue;
      if (!ParseSvgColor(*s, line.color, none, err)) {
        Error(element, err);
        return;
      }
      if (!none) break;
    }
    if (none) {
      Error(element,
            fillLine ? "a fill line needs a fill or stroke colour" : "an outline needs a stroke colour");
      return;
    }
    lines.push_back(std::move(line));
  }
};

// False only for a viewBox that is present but malformed. A width or height that is not positive
// on success tells Parse to fit the drawing to its content.
bool ViewBox(const pugi::xml_node& svg, float& x, float& y, float& w, float& h, std::string& err) {
  if (auto vb = svg.attribute("viewBox")) {
    std::istringstream ss(std::string(vb.value()));
    std::string tok;
    std::vector<float> v;
    while (ss >> tok) {
      std::stringstream parts(tok);
      std::string p;
      while (std::getline(parts, p, ',')) {
        if (p.empty()) continue;
        char* end = nullptr;
        const float f = std::strtof(p.c_str(), &end);
        if (end != p.c_str() + p.size()) {
          err = "bad number '" + p + "' in viewBox";
          return false;
        }
        v.push_back(f);
      }
    }
    if (v.size() != 4 || v[2] <= 0 || v[3] <= 0) {
      err = "viewBox needs four numbers with a positive width and height";
      return false;
    }
    x = v[0], y = v[1], w = v[2], h = v[3];
    return true;
  }
  auto length = [](const pugi::xml_attribute& a) { return a ? std::strtof(a.value(), nullptr) : 0.0f; };
  w = length(svg.attribute("width"));
  h = length(svg.attribute("height"));
  x = y = 0;
  return true;  // w or h 0: fit to the content
}

bool Parse(std::string_view text, const std::string& file, const std::string& name,
           const DrawingImportOptions& opt, const Resolver& resolve, Drawing& out,
           std::vector<std::string>& errors, Warnings warn = {}) {
  pugi::xml_document doc;
  const pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size());
  if (!res) {
    errors.push_back(file + ": XML error at offset " + std::to_string(res.offset) + ": " + res.description());
    return false;
  }
  const pugi::xml_node svg = doc.child("svg");
  if (!svg) {
    errors.push_back(file + ": the root element is not svg");
    return false;
  }
  if (opt.palette.empty()) {
    errors.push_back(file + ": no palette to take the line colours from");
    return false;
  }
  Walker w{file, errors, warn, {}, true, 0};
  w.Walk(svg, Context{});
  if (!w.ok) return false;
  if (w.lines.empty()) {
    errors.push_back(file + ": svg: no path element");
    return false;
  }

  float vx, vy, vw, vh;
  std::string err;
  if (!ViewBox(svg, vx, vy, vw, vh, err)) {
    errors.push_back(file + ": svg: " + err);
    return false;
  }
  // Curve samples, for the extent of the drawing.
  std::vector<vec2> samples;
  // Measures points on the curves, since control points may lie well outside the line they shape.
  // Each segment gives 17 samples, with t going from 0 to 1 in steps of 1/16.
  for (const RawLine& l : w.lines)
    for (size_t s = 0; s + 3 < l.points.size(); s += 3)
      for (int k = 0; k <= 16; ++k) {
        const float t = k / 16.0f, u = 1 - t;
        samples.push_back(u * u * u * l.points[s] + 3 * u * u * t * l.points[s + 1] +
                          3 * u * t * t * l.points[s + 2] + t * t * t * l.points[s + 3]);
      }
  vec2 centre;
  float scale;
  // Half of the frame's larger side becomes the radius: a 100 by 50 view box and radius 2.5 give a
  // scale of 2.5 / 50 = 0.05.
  if (vw > 0 && vh > 0) {
    centre = vec2(vx + vw / 2, vy + vh / 2);
    scale = opt.radius / (std::max(vw, vh) / 2);
  } else {
    vec2 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
    for (const vec2& p : samples) mn = glm::min(mn, p), mx = glm::max(mx, p);
    centre = (mn + mx) * 0.5f;
    scale = 1;
  }
  // Whatever pokes out of the view box's circle shrinks the drawing into it.
  float far = 0;
  for (const vec2& p : samples) far = std::max(far, glm::length(p - centre) * scale);
  // In that 100 by 50 box a corner is 55.9 from the centre, or 2.8 at scale 0.05, so a line
  // reaching it brings the scale down to about 0.045. With a frame, a small drawing is not
  // enlarged; without one, the farthest sample is put on the circle. The test on far avoids a
  // division by zero when every sample is at the centre.
  if (far > opt.radius || (vw <= 0 || vh <= 0)) scale *= far > 0 ? opt.radius / far : 1.0f;

  // From here on `out` is written to, so a later error can leave it with only some of the lines.
  // Callers must go by the return value.
  out = Drawing{};
  out.name = name;
  out.file = file;
  // Gathered before any name is made up, so that a made-up one also avoids ids later in the file.
  // An unnamed second line becomes Line2, or Line2_ if another path is called Line2.
  std::set<std::string> ids;
  for (const RawLine& l : w.lines) ids.insert(l.id);
  std::set<std::string> used;
  int index = 0;
  float totalLength = 0;
  for (const RawLine& r : w.lines) {
    ++index;
    DrawingLine line;
    line.id = r.id;
    if (line.id.empty()) {
      line.id = "Line" + std::to_string(index);
      while (ids.count(line.id)) line.id += "_";
    }
    if (used.count(line.id) ||
        std::find(opt.reservedIds.begin(), opt.reservedIds.end(), line.id) != opt.reservedIds.end()) {
      errors.push_back(file + ": " + r.element + ": the id '" + line.id + "' is already taken");
      return false;
    }
    used.insert(line.id);
    line.fillGroup = r.fillGroup;
    line.closed = r.closed;
    line.color = r.color;
    for (const vec2& p : r.points)
      line.bezierPoints.push_back(vec3((centre.x - p.x) * scale, 0, (p.y - centre.y) * scale));
    // Measured after the scaling, because the length limits are in pan units.
    const std::vector<vec3> v = SampleBezier(line.bezierPoints, 0.05f);
    for (size_t i = 1; i < v.size(); ++i) line.length += glm::length(v[i] - v[i - 1]);
    totalLength += line.length;
    if (line.length > kMaxLineLength || totalLength > kMaxDrawingLength) {
      errors.push_back(file + ": " + r.element + ": " +
                       (line.length > kMaxLineLength
                            ? "the line is " + std::to_string(static_cast<int>(line.length)) +
                                  " units long in the pan; a line may be at most " +
                                  std::to_string(static_cast<int>(kMaxLineLength))
                            : "the drawing's lines are more than " +
                                  std::to_string(static_cast<int>(kMaxDrawingLength)) +
                                  " units long in all"));
      return false;
    }

    // The palette entry of exactly this colour, else the nearest one.
    const PaletteEntry* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const PaletteEntry& e : opt.palette) {
      const float d = glm::length(vec3(e.color.r - r.color.r, e.color.g - r.color.g, e.color.b - r.color.b));
      // The distance leaves alpha out. The strict comparison keeps the earlier entry on a tie.
      if (d < bestD) bestD = d, best = &e;
    }
    // Half of one 8-bit step: float rounding passes quietly, while a channel off by 1/255 gives a
    // warning.
    if (bestD > 0.5f / 255.0f)
      warn(file + ": " + r.element + ": colour " + Hex(r.color) + " is not in the palette; using " +
           best->name + " (" + Hex(best->color) + ")");
    line.materialName = best->name;
    // This must be the element of opt.palette itself and not a copy, because the resolver in
    // ImportDrawings works out the index from its address.
    line.material = resolve(*best);
    if (!line.material) {
      errors.push_back(file + ": " + r.element + ": no material named '" + best->name + "' for the palette");
      return false;
    }
    out.lines.push_back(std::move(line));
  }
  return true;
}

// With a lookup, the resolver passes the name on, and a null answer is reported by Parse. Without
// one, it makes a material the first time a name comes up; copies of the resolver share the map
// through the shared_ptr. Nothing locks that map, so such a resolver must not be called from
// several threads at once.
Resolver MakeResolver(const DrawingImportOptions& opt) {
  if (opt.materials) {
    MaterialLookup lookup = opt.materials;
    return [lookup](const PaletteEntry& e) { return lookup(e.name); };
  }
  auto made = std::make_shared<std::map<std::string, std::shared_ptr<Material>>>();
  return [made](const PaletteEntry& e) {
    auto& m = (*made)[e.name];
    if (!m) {
      m = std::make_shared<Material>();
      m->name = e.name;
      m->color = e.color;
    }
    return m;
  };
}

}  // namespace

bool LoadPalette(const std::string& path, std::vector<PaletteEntry>& out, std::vector<std::string>& errors) {
  std::string text;
  if (!ReadFile(path, text)) {
    errors.push_back(path + ": cannot read the palette");
    return false;
  }
  std::string deep;
  // Text that JsonDepthWithin turns down is not parsed; the null value used instead fails the
  // array check below. The parser is told not to throw and gives a discarded value on bad JSON, so
  // both end in the same message.
  nlohmann::json j =
      JsonDepthWithin(text, deep) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
  if (j.is_discarded() || !j.is_array()) {
    errors.push_back(path + ": the palette must be a JSON array of {\"name\", \"color\"}");
    return false;
  }
  // A bad entry further on leaves the ones before it in `out`. An empty array loads, but Parse
  // refuses an empty palette.
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string where = path + ": [" + std::to_string(i) + "]";
    const auto& e = j[i];
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("color") ||
        !e["color"].is_string()) {
      errors.push_back(where + ": needs a string name and a string color");
      return false;
    }
    PaletteEntry p;
    p.name = e["name"].get<std::string>();
    bool none;
    std::string err;
    if (!ParseSvgColor(e["color"].get<std::string>(), p.color, none, err) || none) {
      errors.push_back(where + ".color: " + (none ? "a palette colour cannot be none" : err));
      return false;
    }
    out.push_back(std::move(p));
  }
  return true;
}

bool ParseDrawing(std::string_view svgText, const std::string& file, const std::string& name,
                  const DrawingImportOptions& options, Drawing& out, std::vector<std::string>& errors) {
  return Parse(svgText, file, name, options, MakeResolver(options), out, errors);
}

bool ImportDrawing(const std::string& path, const DrawingImportOptions& options, Drawing& out,
                   std::vector<std::string>& errors) {
  std::string text;
  if (!ReadFile(path, text)) {
    errors.push_back(path + ": cannot read the file");
    return false;
  }
  return Parse(text, path, std::filesystem::path(path).stem().string(), options, MakeResolver(options), out,
               errors);
}

namespace {

// Every *.svg of `dir`, sorted; a listing error goes to `errors`.
std::vector<std::string> DrawingFiles(const std::string& dir, std::vector<std::string>& errors) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path().string());
  if (ec) errors.push_back(dir + ": cannot list the drawings: " + ec.message());
  // Directory order is unspecified, so sorting fixes the order of drawings and messages. It goes
  // by character: "10.svg" comes before "2.svg".
  std::sort(files.begin(), files.end());
  return files;
}

struct FileResult {
  Drawing drawing;
  bool ok = false;
  std::vector<std::string> errors, warnings;
};

FileResult ParseFile(const std::string& file, const DrawingImportOptions& options, const Resolver& resolve) {
  FileResult r;
  std::string text;
  if (!ReadFile(file, text)) {
    r.errors.push_back(file + ": cannot read the file");
    return r;
  }
  r.ok = Parse(text, file, std::filesystem::path(file).stem().string(), options, resolve, r.drawing, r.errors,
               Warnings{&r.warnings});
  return r;
}

// Same entries in the same order; this form of std::equal also tells lists of different length
// apart. Order matters because it settles ties between equally near colours.
bool SamePalette(const std::vector<PaletteEntry>& a, const std::vector<PaletteEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PaletteEntry& x, const PaletteEntry& y) {
    return x.name == y.name && x.color.r == y.color.r && x.color.g == y.color.g && x.color.b == y.color.b &&
           x.color.a == y.color.a;
  });
}

}  // namespace

struct DrawingPreparse {
  std::string dir;
  DrawingImportOptions options;  // no materials
  std::vector<std::string> files, listErrors;
  std::vector<FileResult> results;
  std::shared_ptr<Material> stand;  // every line's material until the real ones exist
  // Declared last and so destroyed first, while the files, options and results its tasks work on
  // still exist.
  std::unique_ptr<Jobs> jobs;
};

std::shared_ptr<DrawingPreparse> PreparseDrawings(const std::string& dir, DrawingImportOptions options) {
  auto p = std::make_shared<DrawingPreparse>();
  p->dir = dir;
  p->options = std::move(options);
  p->options.materials = nullptr;
  p->files = DrawingFiles(dir, p->listErrors);
  // Sized before the jobs start: each task writes its own element, and growing the vector later
  // would move them under the workers.
  p->results.resize(p->files.size());
  p->stand = std::make_shared<Material>();
  // The tasks hold a plain pointer, since a shared_ptr inside a function that the object's own
  // jobs keep could hold the object alive for good. The caller must therefore keep the returned
  // pointer while the jobs run.
  DrawingPreparse* raw = p.get();
  p->jobs = std::make_unique<Jobs>(p->files.size(), [raw](size_t i) {
    raw->results[i] =
        ParseFile(raw->files[i], raw->options, [raw](const PaletteEntry&) { return raw->stand; });
  });
  p->jobs->Start();
  return p;
}

std::vector<Drawing> ImportDrawings(const std::string& dir, const DrawingImportOptions& options,
                                    std::vector<std::string>& errors, DrawingPreparse* ahead) {
  // An early parse counts only if the settings that shaped it are the same; with another radius,
  // for instance, its points would have the wrong scale. Otherwise the files are read afresh.
  if (ahead && (ahead->dir != dir || ahead->options.radius != options.radius ||
                ahead->options.reservedIds != options.reservedIds ||
                !SamePalette(ahead->options.palette, options.palette)))
    ahead = nullptr;
  std::vector<std::string> files;
  if (ahead) {
    files = ahead->files;
    errors.insert(errors.end(), ahead->listErrors.begin(), ahead->listErrors.end());
  } else {
    files = DrawingFiles(dir, errors);
  }
  // Each palette entry's material, looked up here once: the lookup reaches
  // into the caller's assets, which the workers below must not touch.
  const Resolver resolve = MakeResolver(options);
  std::vector<std::shared_ptr<Material>> materials;
  // Null results are kept, so that materials stays in step with the palette's indices and a
  // missing material fails only the drawings that use it.
  for (const PaletteEntry& e : options.palette) materials.push_back(resolve(e));
  const Resolver resolved = [&](const PaletteEntry& e) {
    return materials[static_cast<size_t>(&e - options.palette.data())];
  };
  auto byName = [&](const std::string& name) -> std::shared_ptr<Material> {
    for (size_t k = 0; k < options.palette.size(); ++k)
      if (options.palette[k].name == name) return materials[k];
    return nullptr;
  };
  // The files are parsed side by side (or were, ahead, with a stand-in
  // material); their errors and warnings are passed on in file order.
  std::vector<FileResult> results(files.size());
  ParallelFor(ahead ? 0 : files.size(),
              [&](size_t i) { results[i] = ParseFile(files[i], options, resolved); });
  std::vector<Drawing> out;
  for (size_t i = 0; i < files.size(); ++i) {
    FileResult& r = results[i];
    if (ahead) {
      // A worker may still be writing results[i], so the wait must come before the move. The move
      // empties the slot, so one DrawingPreparse serves one import.
      ahead->jobs->Wait(i);
      r = std::move(ahead->results[i]);
      // Parsed before the materials existed: with every line's own one found,
      // it is what a parse now would give; else the parse now says what is missing.
      bool found = true;
      for (DrawingLine& l : r.drawing.lines)
        found = found && (l.material = byName(l.materialName)) != nullptr;
      // Replaces the whole result, so messages from the early parse are not passed on twice.
      if (!found) r = ParseFile(files[i], options, resolved);
    }
    for (const std::string& w : r.warnings) Log::Warning(w);
    errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    // A failed file adds its errors but no drawing, so positions in `out` need not match those in
    // files.
    if (r.ok) out.push_back(std::move(r.drawing));
  }
  return out;
}

}  // namespace eng

/*
 * Parses three kinds of SVG attribute text: path data, transform lists and colours. Each parser
 * returns false and fills error on input it can't read. Path data, transforms and the inside of
 * rgb(...) are read through a Scanner, whose cursor moves past a number or flag only once it has
 * been read. Lines, quadratics and arcs are converted to cubics, so every subpath is a start point
 * followed by three points per segment, the order SampleBezier expects.
 */
#include "platform/spline/SvgPath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Scanner {
  std::string_view s;
  size_t i = 0;

  void SkipSpace() {
    while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
  }
  // Skips separators first, so after a false result s[i] is the next token's first character.
  bool AtEnd() {
    SkipSpace();
    return i >= s.size();
  }
  bool AtNumber() {
    SkipSpace();
    if (i >= s.size()) return false;
    const char c = s[i];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }
  // An SVG number: sign, digits, fraction, exponent; "1.5.5" is two numbers.
  bool Number(float& out, std::string& error) {
    SkipSpace();
    const size_t start = i;
    size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool digits = false;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, digits = true;
    if (j < s.size() && s[j] == '.') {
      ++j;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, digits = true;
    }
    if (!digits) {
      error = "bad number at offset " + std::to_string(start) + " ('" +
              std::string(s.substr(start, std::min<size_t>(8, s.size() - start))) + "')";
      return false;
    }
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
      size_t k = j + 1;
      if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
      if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        j = k;
      }
    }
    // strtof needs a terminated string, which a string_view doesn't promise. A value too large for
    // a float comes back infinite and is reported as an error.
    const std::string text(s.substr(start, j - start));
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(out)) {
      error = "bad number at offset " + std::to_string(start) + " ('" + text + "')";
      return false;
    }
    i = j;
    return true;
  }
  // Takes exactly one character, because arc flags may be written without separators: "0110" is
  // flag 0, flag 1 and the number 10.
  bool Flag(bool& out, std::string& error) {
    SkipSpace();
    if (i < s.size() && (s[i] == '0' || s[i] == '1')) {
      out = s[i++] == '1';
      return true;
    }
    error = "bad arc flag at offset " + std::to_string(i);
    return false;
  }
};

vec2 Reflect(const vec2& p, const vec2& about) { return about * 2.0f - p; }

// A straight line as a cubic with its controls at the thirds: from (0, 0) to (3, 0) it adds (1,
// 0), (2, 0) and (3, 0). pts must already hold the start point.
void Line(std::vector<vec2>& pts, const vec2& to) {
  const vec2 from = pts.back();
  pts.push_back(from + (to - from) / 3.0f);
  pts.push_back(from + (to - from) * (2.0f / 3.0f));
  pts.push_back(to);
}

// Signed angle from u to v, between -pi and pi; atan2 takes the cross and dot products, so neither
// vector needs unit length.
float Angle(const vec2& u, const vec2& v) {
  const float a = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
  return a;
}

// Endpoint arc to cubics, as the SVG implementation notes describe.
void Arc(std::vector<vec2>& pts, float rx, float ry, float rotDeg, bool large, bool sweep, const vec2& to) {
  const vec2 from = pts.back();
  if (from == to) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx < 1e-9f || ry < 1e-9f) {
    Line(pts, to);
    return;
  }
  const float phi = rotDeg * kPi / 180.0f;
  const float cp = std::cos(phi), sp = std::sin(phi);
  const vec2 h = (from - to) * 0.5f;
  const float x1 = cp * h.x + sp * h.y, y1 = -sp * h.x + cp * h.y;
  const float lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // Radii too small to span the chord are enlarged until they just do: with both radii 1 and a
  // chord of 4, lambda is 4 and the radii become 2.
  if (lambda > 1) {
    const float s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  const float num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const float den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // Just after such an enlargement num should be 0 and may round below it; the max keeps the root
  // real.
  float coef = den > 0 ? std::sqrt(std::max(0.0f, num / den)) : 0.0f;
  // Two ellipses of this size pass through both ends; the flags choose between their centres by
  // this sign.
  if (large == sweep) coef = -coef;
  const float cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  const vec2 mid = (from + to) * 0.5f;
  const vec2 c(cp * cxp - sp * cyp + mid.x, sp * cxp + cp * cyp + mid.y);
  const vec2 u((x1 - cxp) / rx, (y1 - cyp) / ry), v((-x1 - cxp) / rx, (-y1 - cyp) / ry);
  const float theta1 = Angle(vec2(1, 0), u);
  float delta = Angle(u, v);
  // Angle gives the shorter way round, so a sign that goes against sweep gets a full turn: 90
  // degrees with sweep off becomes -270.
  if (!sweep && delta > 0) delta -= 2 * kPi;
  if (sweep && delta < 0) delta += 2 * kPi;
  // One cubic per quarter turn at most, so 270 degrees makes 3. The small subtraction stops an
  // exact quarter that rounds up from costing a second piece.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (kPi / 2) - 1e-4f)));
  const float step = delta / n;
  // Control distance for an arc of the unit circle, about 0.552 for a quarter turn. It is negative
  // for a negative step, which turns the controls the right way.
  const float k = 4.0f / 3.0f * std::tan(step / 4);
  auto map = [&](float x, float y) {
    return vec2(c.x + rx * cp * x - ry * sp * y, c.y + rx * sp * x + ry * cp * y);
  };
  for (int s = 0; s < n; ++s) {
    const float a = theta1 + step * s, b = a + step;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    pts.push_back(map(ca - k * sa, sa + k * ca));
    pts.push_back(map(cb + k * sb, sb - k * cb));
    // The last piece ends on the given end point, not a computed one, so no rounding gap is left
    // before the next segment.
    pts.push_back(s + 1 == n ? to : map(cb, sb));
  }
}

}  // namespace

// out has to be empty on entry, since the moveto check and the final check both read it; on
// failure the subpaths read so far stay in it. Each pass of the loop handles one command with one
// set of numbers.
bool ParseSvgPathData(std::string_view d, std::vector<SvgSubpath>& out, std::string& error) {
  Scanner sc{d};
  char cmd = 0;
  vec2 cur(0), start(0);
  vec2 lastCubic(0), lastQuad(0);  // last control points, for S and T
  char prev = 0;
  // Points into out, so it must be set again after each push_back, which can move the elements.
  // Null means the next drawing command opens a subpath.
  SvgSubpath* sub = nullptr;
  auto num = [&](float& v) {
    if (!sc.AtNumber()) {
      error = std::string("missing numbers for command '") + cmd + "' at offset " + std::to_string(sc.i);
      return false;
    }
    return sc.Number(v, error);
  };
  auto ensureSub = [&]() {
    if (!sub) {
      out.push_back({});
      sub = &out.back();
      sub->points.push_back(cur);
    }
  };
  while (!sc.AtEnd()) {
    const char c = sc.s[sc.i];
    if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') {
      if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) == std::string_view::npos) {
        error = std::string("unknown command '") + c + "' at offset " + std::to_string(sc.i);
        return false;
      }
      cmd = c;
      ++sc.i;
    } else if (cmd == 0) {
      error = "path data must start with a moveto (M or m), not '" + std::string(1, c) + "'";
      return false;
    } else if (!sc.AtNumber()) {
      error = std::string("unexpected character '") + c + "' at offset " + std::to_string(sc.i);
      return false;
    } else if (cmd == 'Z' || cmd == 'z') {
      error = "numbers after a closepath at offset " + std::to_string(sc.i);
      return false;
    }
    // A moveto's repeats are linetos; every other command repeats itself.
    const bool rel = std::islower(static_cast<unsigned char>(cmd));
    // cur changes only after a command's numbers are read, so all points of one relative curve
    // count from the same place.
    const vec2 base = rel ? cur : vec2(0);
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    if (out.empty() && up != 'M') {
      error = "path data must start with a moveto (M or m)";
      return false;
    }
    switch (up) {
      case 'M': {
        vec2 p;
        if (!num(p.x) || !num(p.y)) return false;
        cur = base + p;
        start = cur;
        // A moveto within a path starts a new subpath.
        out.push_back({});
        sub = &out.back();
        sub->points.push_back(cur);
        cmd = rel ? 'l' : 'L';
        break;
      }
      case 'L': {
        vec2 p;
        if (!num(p.x) || !num(p.y)) return false;
        ensureSub();
        cur = base + p;
        Line(sub->points, cur);
        break;
      }
      case 'H': {
        float x;
        if (!num(x)) return false;
        ensureSub();
        cur = vec2(rel ? cur.x + x : x, cur.y);
        Line(sub->points, cur);
        break;
      }
      case 'V': {
        float y;
        if (!num(y)) return false;
        ensureSub();
        cur = vec2(cur.x, rel ? cur.y + y : y);
        Line(sub->points, cur);
        break;
      }
      case 'C': {
        vec2 a, b, p;
        if (!num(a.x) || !num(a.y) || !num(b.x) || !num(b.y) || !num(p.x) || !num(p.y)) return false;
        ensureSub();
        sub->points.insert(sub->points.end(), {base + a, base + b, base + p});
        lastCubic = base + b;
        cur = base + p;
        break;
      }
      case 'S': {
        vec2 b, p;
        if (!num(b.x) || !num(b.y) || !num(p.x) || !num(p.y)) return false;
        ensureSub();
        // Smooth continuation mirrors the last control only after another cubic: with it at (8, 4)
        // and cur at (10, 5), a is (12, 6). After anything else the control sits on cur.
        const vec2 a = (prev == 'C' || prev == 'S') ? Reflect(lastCubic, cur) : cur;
        sub->points.insert(sub->points.end(), {a, base + b, base + p});
        lastCubic = base + b;
        cur = base + p;
        break;
      }
      case 'Q':
      case 'T': {
        vec2 q, p;
        if (up == 'Q') {
          if (!num(q.x) || !num(q.y)) return false;
          q += base;
        } else {
          q = (prev == 'Q' || prev == 'T') ? Reflect(lastQuad, cur) : cur;
        }
        if (!num(p.x) || !num(p.y)) return false;
        ensureSub();
        p += base;
        // The same curve as a cubic, with each control two thirds of the way from its end to q:
        // from (0, 0) via (3, 3) to (6, 0) the controls are (2, 2) and (4, 2).
        sub->points.insert(sub->points.end(),
                           {cur + (q - cur) * (2.0f / 3.0f), p + (q - p) * (2.0f / 3.0f), p});
        lastQuad = q;
        cur = p;
        break;
      }
      case 'A': {
        float rx, ry, rot;
        bool large, sweep;
        vec2 p;
        if (!num(rx) || !num(ry) || !num(rot)) return false;
        if (!sc.Flag(large, error) || !sc.Flag(sweep, error)) return false;
        if (!num(p.x) || !num(p.y)) return false;
        ensureSub();
        cur = base + p;
        Arc(sub->points, rx, ry, rot, large, sweep, cur);
        break;
      }
      case 'Z': {
        ensureSub();
        // A path already back at its start gets no extra segment of zero length; either way a
        // closed subpath ends on its first point.
        if (cur != start) Line(sub->points, start);
        sub->closed = true;
        cur = start;
        // Drawing on after a closepath starts a new subpath at its start.
        sub = nullptr;
        break;
      }
    }
    prev = up;
  }
  if (out.empty()) {
    error = "empty path data";
    return false;
  }
  return true;
}

// Multiplies the transforms in written order, so the last one listed acts on a point first:
// "translate(10) scale(2)" takes x = 1 to 12. Empty text succeeds and leaves the starting value.
bool ParseSvgTransform(std::string_view s, Affine2& out, std::string& error) {
  Scanner sc{s};
  out = Affine2{};
  while (!sc.AtEnd()) {
    size_t j = sc.i;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    const std::string name(s.substr(sc.i, j - sc.i));
    sc.i = j;
    sc.SkipSpace();
    if (name.empty() || sc.i >= s.size() || s[sc.i] != '(') {
      error = "bad transform '" + std::string(s) + "'";
      return false;
    }
    ++sc.i;
    std::vector<float> args;
    while (true) {
      sc.SkipSpace();
      if (sc.i < s.size() && s[sc.i] == ')') {
        ++sc.i;
        break;
      }
      float v;
      if (sc.i >= s.size() || !sc.Number(v, error)) {
        if (sc.i >= s.size())
          error = "unterminated transform '" + std::string(s) + "'";
        else
          error += " in transform '" + std::string(s) + "'";
        return false;
      }
      args.push_back(v);
    }
    Affine2 m;
    const size_t n = args.size();
    if (name == "matrix" && n == 6) {
      m = {args[0], args[1], args[2], args[3], args[4], args[5]};
    } else if (name == "translate" && (n == 1 || n == 2)) {
      m.e = args[0];
      m.f = n == 2 ? args[1] : 0;
    } else if (name == "scale" && (n == 1 || n == 2)) {
      m.a = args[0];
      m.d = n == 2 ? args[1] : args[0];
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      const float r = args[0] * kPi / 180.0f;
      Affine2 rot{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
      if (n == 3) {
        // Moves the centre to the origin, rotates and moves back: "rotate(90 10 0)" takes (11, 0)
        // to (10, 1).
        Affine2 to{1, 0, 0, 1, args[1], args[2]}, back{1, 0, 0, 1, -args[1], -args[2]};
        m = to * rot * back;
      } else {
        m = rot;
      }
    } else if (name == "skewX" && n == 1) {
      m.c = std::tan(args[0] * kPi / 180.0f);
    } else if (name == "skewY" && n == 1) {
      m.b = std::tan(args[0] * kPi / 180.0f);
    } else {
      error = "unknown transform '" + name + "' with " + std::to_string(n) + " arguments";
      return false;
    }
    out = out * m;
  }
  return true;
}

// out is left alone for "none", for "transparent" and on failure, so look at the result and isNone
// before using it.
bool ParseSvgColor(std::string_view s, Color& out, bool& isNone, std::string& error) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  isNone = false;
  if (s == "none" || s == "transparent") {
    isNone = true;
    return true;
  }
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!s.empty() && s[0] == '#') {
    std::vector<int> d;
    for (char c : s.substr(1)) d.push_back(hex(c));
    for (int v : d)
      if (v < 0) d.clear();
    if (d.size() == 3) {
      // A short digit stands for the same digit twice, which is a factor of 17: "#f80" gives 255,
      // 136 and 0 before the division.
      out = Color(d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f);
      return true;
    }
    if (d.size() == 6) {
      out = Color((d[0] * 16 + d[1]) / 255.0f, (d[2] * 16 + d[3]) / 255.0f, (d[4] * 16 + d[5]) / 255.0f);
      return true;
    }
  } else if (s.starts_with("rgb(") && s.ends_with(")")) {
    Scanner sc{s.substr(4, s.size() - 5)};
    float v[3];
    bool ok = true;
    for (float& x : v) {
      std::string e;
      if (!sc.Number(x, e)) {
        ok = false;
        break;
      }
      // Number stops right behind the digits, so the percent sign must follow without a space. 50%
      // becomes 127.5 and then 0.5.
      if (sc.i < sc.s.size() && sc.s[sc.i] == '%') {
        ++sc.i;
        x = x * 2.55f;
      }
      x = std::clamp(x / 255.0f, 0.0f, 1.0f);
    }
    // A fourth value leaves text over and ends in the error below.
    if (ok && sc.AtEnd()) {
      out = Color(v[0], v[1], v[2]);
      return true;
    }
  } else {
    static const std::pair<const char*, Color> kNames[] = {{"black", Color(0, 0, 0)},
                                                           {"white", Color(1, 1, 1)},
                                                           {"red", Color(1, 0, 0)},
                                                           {"lime", Color(0, 1, 0)},
                                                           {"blue", Color(0, 0, 1)},
                                                           {"yellow", Color(1, 1, 0)},
                                                           {"orange", Color(1, 165 / 255.0f, 0)}};
    for (auto& [n, c] : kNames)
      if (s == n) {
        out = c;
        return true;
      }
  }
  error = "unknown colour format '" + std::string(s) + "'";
  return false;
}

}  // namespace eng

/*
 * Supplies the GLSL text for four vertex and fragment pairs: meshes, shadow depth, particles and
 * screen-space UI. Each pair is joined by its out and in names, and attributes sit at fixed
 * locations, so vertex layouts and uniform names set from C++ must match these strings. The depth
 * pair has to run before the lit pair with the same uLightVP, because the lit fragment shader
 * compares against the depths it left.
 */
#pragma once
// GLSL sources of the renderer's shaders (OpenGL 3.3 core).
namespace eng::glsl {

// vNormal is made unit length, so the 0.02 push is a world distance whatever the model's scale.
// Only the shadow lookup uses the pushed point; gl_Position keeps the real one.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  vUv = aUv;
  // Pushed along the normal so that lit faces do not shadow themselves.
  vShadow = uLightVP * vec4(w.xyz + vNormal * 0.02, 1.0);
  gl_Position = uViewProj * w;
}
)";

// Shadow() runs from 0 (lit) to 1, and points outside the map count as lit. The small cut in z
// stops surfaces shadowing themselves through rounding. With one of four lookups blocked it gives
// 0.25, and at strength 0.6 shade is 0.85. The shoulder leaves values up to 0.8 alone and nears 1
// above it: (2, 1, 0) becomes about (1, 0.93, 0) by channel, almost yellow, but (1, 0.5, 0) with
// uKeepHue. The 1e-4 floor avoids dividing by zero on black.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform vec3 uLightDir;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform int uLit;
uniform int uKeepHue;
out vec4 fragColor;

float Shadow() {
  if (uShadowOn == 0) return 0.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 0.0;
  // Four bilinear compares a texel and a half apart: a soft edge for little cost.
  vec2 t = 1.5 / vec2(textureSize(uShadowMap, 0));
  float z = p.z - 0.0015;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-t.x, -t.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(t.x, -t.y), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-t.x, t.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(t.x, t.y), z));
  return 1.0 - lit * 0.25;
}

void main() {
  vec4 albedo = uColor * texture(uTex, vUv);
  if (uLit == 0) { fragColor = albedo; return; }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = -uLightDir;
  // Wrapped diffuse: soft terminator, no harsh black sides.
  float diffuse = clamp((dot(n, l) + 0.4) / 1.4, 0.0, 1.0);
  float shade = 1.0 - Shadow() * uShadowStrength;
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 v = normalize(uCamPos - vWorld);
  vec3 h = normalize(l + v);
  float shine = pow(max(dot(n, h), 0.0), 48.0) * 0.18 * shade;
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
  vec3 c = albedo.rgb * (ambient + uLightColor * diffuse * shade) + uLightColor * shine + rim;
  // A soft shoulder instead of a hard clip keeps bright lit colours from
  // washing out flat.
  if (uKeepHue != 0) {
    // The same shoulder on the brightest channel, the others scaled with it.
    float peak = max(max(c.r, c.g), max(c.b, 1e-4));
    c *= (min(peak, 0.8) + 0.2 * (1.0 - exp(-max(peak - 0.8, 0.0) / 0.2))) / peak;
  } else {
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
  }
  fragColor = vec4(c, albedo.a);
}
)";

// Positions are not pushed along the normal here; only the lookup in the lit shader is.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); }
)";

// Empty because the fixed pipeline writes depth itself and no colour is needed.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Only the centre goes through uModel, so the system's scale must already be in aPosSize.w. Flat
// discs lie in the world's XZ plane; the others span uRight and uUp.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;     // -0.5..0.5
layout(location = 1) in vec4 aPosSize;    // centre, size (diameter)
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform int uFlat;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 centre = (uModel * vec4(aPosSize.xyz, 1.0)).xyz;
  vec3 offset = uFlat == 1 ? vec3(aCorner.x, 0.0, -aCorner.y) : uRight * aCorner.x + uUp * aCorner.y;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProj * vec4(centre + offset * aPosSize.w, 1.0);
}
)";

// Without a texture the quad is cut to a circle, r2 being the squared distance from its centre, 1
// at the rim. The glow fades with it: halfway out r2 is 0.25 and alpha is scaled by about 0.65.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uFlat;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
out vec4 fragColor;

vec4 Finish(vec4 c) {
  if (c.a < 0.004) discard;
  return c;
}

void main() {
  vec4 base = vColor * uColor;
  if (uHasTex == 1) {
    fragColor = Finish(base * texture(uTex, vCorner + 0.5));
    if (fragColor.a < 0.01) discard;
    return;
  }
  vec2 c = vCorner * 2.0;
  float r2 = dot(c, c);
  if (r2 > 1.0) discard;
  if (uFlat == 1) {
    // A faint dome: the edge of a line of discs catches the light a little,
    // while discs inside a line blend into one surface.
    vec3 n = normalize(vec3(c.x * 0.3, 1.0, -c.y * 0.3));
    float d = clamp((dot(n, -uLightDir) + 0.4) / 1.4, 0.0, 1.0);
    vec3 rgb = base.rgb * (uSky * 0.85 + uLightColor * d * 0.55);
    fragColor = Finish(vec4(rgb, base.a * smoothstep(1.0, 0.82, r2)));
  } else {
    fragColor = Finish(vec4(base.rgb, base.a * pow(1.0 - r2, 1.5)));
  }
}
)";

// Takes pixels with the origin at the bottom left: on a 1920 by 1080 screen, (960, 540) lands at
// clip (0, 0).
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// There is no untextured branch, so plain shapes need a white texture bound.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace eng::glsl

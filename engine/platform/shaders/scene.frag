// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
const int kMaxLights = 32;
uniform sampler2D u_texture;
uniform highp sampler2DArray u_surfaces;
uniform highp sampler2DShadow u_shadowMap;
uniform vec3 u_eye;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec4 u_fog;            // linear colour, density
uniform float u_shadows;        // 0 when the sun casts none (night)
uniform vec2 u_shadowTexel;     // one texel of the shadow map, in its coordinates
// The far cascade's coordinates from the near one's: worked out only where the near one ends,
// rather than carried from every vertex.
uniform mat4 u_farFromNear;
uniform vec4 u_lightPositionRange[kMaxLights];
uniform vec4 u_lightDirectionCos[kMaxLights];
uniform vec4 u_lightColorSpot[kMaxLights];
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
flat in vec3 v_emission;
in vec3 v_shadow;
flat in vec4 v_lights;
flat in float v_surface;
out vec4 fragColor;

// Gentle near the light, zero exactly at its range, so lights beyond it drop out without a seam.
vec3 localLight(int i, vec3 n) {
    vec3 toLight = u_lightPositionRange[i].xyz - v_world;
    float reachSquared = dot(toLight, toLight) / (u_lightPositionRange[i].w * u_lightPositionRange[i].w);
    if (reachSquared >= 1.0) return vec3(0.0);
    vec3 l = normalize(toLight);
    float falloff = (1.0 - reachSquared) * (1.0 - reachSquared);
    if (u_lightColorSpot[i].w > 0.5) {
        float outer = u_lightDirectionCos[i].w;
        falloff *= smoothstep(outer, mix(outer, 1.0, 0.25), dot(-l, u_lightDirectionCos[i].xyz));
    }
    return u_lightColorSpot[i].rgb * falloff * max(dot(n, l), 0.0);
}

bool inside(vec3 c) { return all(greaterThan(c, vec3(0.002))) && all(lessThan(c, vec3(0.998))); }

// The near cascade where it reaches, the far one beyond; five filtered taps soften the edge.
float sunVisibility() {
    if (u_shadows <= 0.0) return 1.0;
    vec3 c = v_shadow;
    float cascade = 0.0;
    if (!inside(c)) {
        c = (u_farFromNear * vec4(v_shadow, 1.0)).xyz;
        cascade = 1.0;
        if (!inside(c)) return 1.0;
    }
    vec2 uv = vec2((c.x + cascade) * 0.5, c.y);
    float depth = c.z - 0.0015;
    vec2 d = u_shadowTexel;
    float lit = texture(u_shadowMap, vec3(uv, depth)) * 2.0;
    lit += texture(u_shadowMap, vec3(uv + vec2(d.x, d.y), depth));
    lit += texture(u_shadowMap, vec3(uv + vec2(-d.x, d.y), depth));
    lit += texture(u_shadowMap, vec3(uv + vec2(d.x, -d.y), depth));
    lit += texture(u_shadowMap, vec3(uv + vec2(-d.x, -d.y), depth));
    lit /= 6.0;
    // The far cascade fades out before its edge rather than ending in a line.
    vec2 edge = min(c.xy, 1.0 - c.xy);
    float fade = cascade > 0.5 ? smoothstep(0.0, 0.08, min(edge.x, edge.y)) : 1.0;
    return mix(1.0, lit, fade * u_shadows);
}

void main() {
    vec4 detail = texture(u_surfaces, vec3(v_uv, v_surface));
    vec4 picture = texture(u_texture, v_uv);
    vec3 albedo = v_color.rgb * toLinear(picture.rgb * detail.rgb);
    vec3 n = normalize(v_normal);
    vec3 light = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    float sun = max(dot(n, -u_sunDirection), 0.0);
    if (sun > 0.0) light += u_sunColor * sun * sunVisibility();
    for (int k = 0; k < 4; ++k) {
        int i = int(v_lights[k]);
        if (i < 0) break;
        light += localLight(i, n);
    }
    // The surface's alpha masks its emission: only some windows of a facade are lit at night.
    vec3 color = albedo * light + v_emission * detail.a;
    float fogDepth = u_fog.w * length(v_world - u_eye);
    color = mix(u_fog.rgb, color, exp(-fogDepth * fogDepth));
    fragColor = vec4(toScreen(color), v_color.a * picture.a);
}

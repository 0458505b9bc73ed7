// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
const int kMaxLights = 32;
uniform sampler2D u_texture;
uniform vec3 u_eye;
uniform vec3 u_ambient;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec4 u_fog;
uniform int u_lightCount;
uniform vec4 u_lightPositionRange[kMaxLights];
uniform vec4 u_lightDirectionCos[kMaxLights];
uniform vec4 u_lightColorSpot[kMaxLights];
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
out vec4 fragColor;

// Gentle near the light, zero exactly at its range, so lights beyond it drop out without a seam.
vec3 localLight(int i, vec3 n, vec3 toLight, float reachSquared) {
    vec3 l = normalize(toLight);
    float falloff = (1.0 - reachSquared) * (1.0 - reachSquared);
    if (u_lightColorSpot[i].w > 0.5) {
        float outer = u_lightDirectionCos[i].w;
        falloff *= smoothstep(outer, mix(outer, 1.0, 0.25), dot(-l, u_lightDirectionCos[i].xyz));
    }
    return u_lightColorSpot[i].rgb * falloff * max(dot(n, l), 0.0);
}

void main() {
    vec4 base = v_color * texture(u_texture, v_uv);
    vec3 n = normalize(v_normal);
    vec3 light = u_ambient + u_sunColor * max(dot(n, -u_sunDirection), 0.0);
    for (int i = 0; i < u_lightCount; ++i) {
        vec3 toLight = u_lightPositionRange[i].xyz - v_world;
        float reachSquared = dot(toLight, toLight) / (u_lightPositionRange[i].w * u_lightPositionRange[i].w);
        if (reachSquared < 1.0) light += localLight(i, n, toLight, reachSquared);
    }
    vec3 color = base.rgb * light + v_emission;
    float fogDepth = u_fog.w * length(v_world - u_eye);
    fragColor = vec4(mix(u_fog.rgb, color, exp(-fogDepth * fogDepth)), base.a);
}

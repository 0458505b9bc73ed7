// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
uniform mat4 u_inverseViewProjection;
uniform vec3 u_eye;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_sunDirection;  // the way its light travels
uniform vec3 u_sunColor;
uniform vec4 u_fog;
in vec2 v_ndc;
out vec4 fragColor;
void main() {
    vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_eye);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 horizon = toLinear(u_skyHorizon);
    vec3 sky = mix(horizon, toLinear(u_skyTop), sqrt(up));
    // A paler band of haze lies on the horizon.
    sky = mix(sky, horizon * 1.2 + vec3(0.02), exp(-up * 9.0) * 0.6);
    float toSun = max(dot(dir, -u_sunDirection), 0.0);
    sky += u_sunColor * (smoothstep(0.99955, 0.9997, toSun) * 6.0 + pow(toSun, 24.0) * 0.35);
    // Fogged ground fades into fog colour, so the horizon must too or a seam shows.
    if (u_fog.w > 0.0) sky = mix(toLinear(u_fog.rgb), sky, smoothstep(0.0, 0.3, up));
    fragColor = vec4(toScreen(sky), 1.0);
}

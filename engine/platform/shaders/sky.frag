// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
uniform mat4 u_inverseViewProjection;
uniform vec3 u_eye;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec4 u_fog;
in vec2 v_ndc;
out vec4 fragColor;
void main() {
    vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    float up = clamp(normalize(far.xyz / far.w - u_eye).y, 0.0, 1.0);
    vec3 sky = mix(u_skyHorizon, u_skyTop, sqrt(up));
    // Fogged ground fades into fog colour, so the horizon must too or a seam shows.
    if (u_fog.w > 0.0) sky = mix(u_fog.rgb, sky, smoothstep(0.0, 0.3, up));
    fragColor = vec4(sky, 1.0);
}

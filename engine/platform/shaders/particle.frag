// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
uniform vec3 u_eye;
uniform vec4 u_fog;
in vec2 v_corner;
in vec4 v_color;
in float v_streak;
in vec3 v_world;
out vec4 fragColor;
void main() {
    float shape = v_streak > 0.5 ? 1.0 - abs(v_corner.y) : 1.0 - smoothstep(0.3, 1.0, length(v_corner));
    float fogDepth = u_fog.w * length(v_world - u_eye);
    fragColor = vec4(mix(u_fog.rgb, v_color.rgb, exp(-fogDepth * fogDepth)), v_color.a * shape);
}

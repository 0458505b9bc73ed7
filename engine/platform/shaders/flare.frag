// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
in vec2 v_corner;
in vec3 v_color;
out vec4 fragColor;
void main() {
    // A soft halo in the light's colour round a small core that burns towards white, fading to
    // nothing at the edge of the square.
    float r = length(v_corner);
    float halo = 0.6 * pow(max(1.0 - r, 0.0), 2.0);
    float core = 1.0 - smoothstep(0.0, 0.15, r);
    fragColor = vec4(v_color * halo + (v_color * 0.7 + 0.3) * core, 1.0);
}

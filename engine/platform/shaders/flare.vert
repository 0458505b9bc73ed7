// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_centreRadius;
layout(location = 2) in vec3 i_color;
uniform float u_aspect;
out vec2 v_corner;
out vec3 v_color;
void main() {
    // Square on screen at the light's own depth, so whatever stands in front of the light hides it.
    vec2 offset = a_corner * i_centreRadius.w * vec2(1.0 / u_aspect, 1.0);
    v_corner = a_corner;
    v_color = i_color;
    gl_Position = vec4(i_centreRadius.xy + offset, i_centreRadius.z, 1.0);
}

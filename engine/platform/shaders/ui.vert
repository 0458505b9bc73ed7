// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec2 a_style;
uniform vec2 u_framebuffer;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec2 v_style;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_style = a_style;
    vec2 ndc = a_position / u_framebuffer * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}

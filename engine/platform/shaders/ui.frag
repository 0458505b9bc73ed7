// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec2 v_style;
out vec4 fragColor;
// Signed distance to a rounded rectangle, negative inside; gives the corners and a soft edge.
float roundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    vec4 texel = texture(u_texture, v_uv);
    vec4 color = v_style.y > 0.5 ? v_color * texel : vec4(v_color.rgb, v_color.a * texel.r);
    if (v_style.x >= 0.0) color.a *= clamp(0.5 - roundedBox(v_shape.xy, v_shape.zw, v_style.x), 0.0, 1.0);
    fragColor = color;
}

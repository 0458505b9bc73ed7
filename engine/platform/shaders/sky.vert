// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
out vec2 v_ndc;
void main() {
    // One triangle covering the viewport.
    v_ndc = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(v_ndc, 0.0, 1.0);
}

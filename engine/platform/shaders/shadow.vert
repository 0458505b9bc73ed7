// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
layout(location = 0) in vec3 a_position;
// The model matrix's top three rows, as GlRenderer lays out an instance.
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
uniform mat4 u_lightViewProjection;
void main() {
    // The point goes through the model first: multiplying the two matrices would cost each vertex
    // four times the work.
    vec4 position = vec4(a_position, 1.0);
    vec4 world = vec4(dot(i_model0, position), dot(i_model1, position), dot(i_model2, position), 1.0);
    gl_Position = u_lightViewProjection * world;
}

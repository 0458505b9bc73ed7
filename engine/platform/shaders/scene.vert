// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
// The instance, packed as GlRenderer lays it out: the model matrix's top three rows, the normal
// matrix's columns with the texture offset in their w, the colour, and the emission with the
// light indices in its w.
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_normal0;
layout(location = 8) in vec4 i_normal1;
layout(location = 9) in vec4 i_normal2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_emissionLights;
layout(location = 12) in float a_surface;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMatrix;  // the near cascade's
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
flat out vec3 v_emission;
out vec3 v_shadow;
flat out vec4 v_lights;
flat out float v_surface;
void main() {
    vec4 position = vec4(a_position, 1.0);
    vec4 world = vec4(dot(i_model0, position), dot(i_model1, position), dot(i_model2, position), 1.0);
    v_world = world.xyz;
    // The normal matrix comes with the instance: buildings are scaled unevenly.
    v_normal = mat3(i_normal0.xyz, i_normal1.xyz, i_normal2.xyz) * a_normal;
    v_uv = a_uv + vec2(i_normal0.w, i_normal1.w);
    // Both colours come in linear values: converting them here would cost every vertex of every view.
    v_color = a_color * i_color;
    v_emission = i_emissionLights.rgb;
    // Pushed off the surface along its normal, so a face does not shadow itself.
    vec4 lifted = vec4(world.xyz + normalize(v_normal) * 0.05, 1.0);
    v_shadow = (u_shadowMatrix * lifted).xyz;
    // Each light's index plus one, six bits apiece.
    int lights = int(i_emissionLights.w);
    v_lights = vec4(ivec4(lights, lights >> 6, lights >> 12, lights >> 18) & 63) - 1.0;
    v_surface = a_surface;
    gl_Position = u_viewProjection * world;
}

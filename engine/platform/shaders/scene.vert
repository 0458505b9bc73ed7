// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_emission;
layout(location = 10) in vec3 i_normal0;
layout(location = 11) in vec3 i_normal1;
layout(location = 12) in vec3 i_normal2;
layout(location = 13) in vec4 i_lights;
layout(location = 14) in float a_surface;
layout(location = 15) in vec2 i_textureOffset;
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
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    // The normal matrix comes with the instance: buildings are scaled unevenly.
    v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
    v_uv = a_uv + i_textureOffset;
    // Both colours come in linear values: converting them here would cost every vertex of every view.
    v_color = a_color * i_color;
    v_emission = i_emission.rgb;
    // Pushed off the surface along its normal, so a face does not shadow itself.
    vec4 lifted = vec4(world.xyz + normalize(v_normal) * 0.05, 1.0);
    v_shadow = (u_shadowMatrix * lifted).xyz;
    v_lights = i_lights;
    v_surface = a_surface;
    gl_Position = u_viewProjection * world;
}

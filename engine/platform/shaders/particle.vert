// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_positionSize;
layout(location = 2) in vec4 i_color;
layout(location = 3) in float i_streak;
uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
out float v_streak;
out vec3 v_world;
void main() {
    bool streak = i_streak > 0.5;
    float size = i_positionSize.w;
    vec3 up = streak ? vec3(0.0, 1.0, 0.0) : u_up;
    float halfWidth = size * (streak ? 0.04 : 0.5);
    v_world = i_positionSize.xyz + u_right * (a_corner.x * halfWidth) + up * (a_corner.y * size * 0.5);
    v_corner = a_corner;
    v_color = i_color;
    v_streak = i_streak;
    gl_Position = u_viewProjection * vec4(v_world, 1.0);
}

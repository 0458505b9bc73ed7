// Shared by OpenGL 3.3 core and ES 3.0: kGlslHeader (GlApi.h) adds the version line.
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }

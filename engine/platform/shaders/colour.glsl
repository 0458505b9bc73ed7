// Colours are authored as they look on screen; light adds up in linear values, and the sum is
// brought back with a soft shoulder so bright sun and lamps never clip to flat white.
vec3 toLinear(vec3 c) { return pow(max(c, 0.0), vec3(2.2)); }
vec3 toScreen(vec3 c) { return pow(1.0 - exp(-1.5 * max(c, 0.0)), vec3(1.0 / 2.2)); }

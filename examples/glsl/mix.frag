// Two textures mixed: the picture on texture unit 0 ("texture0") and, tiled by "tiling",
// the one on unit 1 ("texture1"), "amount" of the second; then lit per pixel.
#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform float amount;
uniform vec2 tiling;
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  vec4 first = texture2D(texture0, gl_TexCoord[0].st);
  vec4 second = texture2D(texture1, gl_TexCoord[1].st * tiling);
  vec3 n = normalize(normal);
  if (!gl_FrontFacing) n = -n;
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = normalize(light.w == 0.0 ? light.xyz : light.xyz - eyePosition);
  float lit = gl_LightModel.ambient.r + 0.75 * max(dot(n, toLight), 0.0);
  gl_FragColor = vec4(mix(first.rgb, second.rgb, amount) * min(lit, 1.0), 1.0);
}

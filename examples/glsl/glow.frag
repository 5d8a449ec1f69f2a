// The crests of the waves glow in "glow" (r, g, b and its strength), pulsing with "time".
#version 120
uniform float time;
uniform vec4 glow;
varying vec3 normal;
varying vec3 eyePosition;
varying float height;
void main() {
  vec3 n = normalize(normal);
  if (!gl_FrontFacing) n = -n;
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = normalize(light.w == 0.0 ? light.xyz : light.xyz - eyePosition);
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 colour = gl_FrontMaterial.diffuse.rgb * (gl_LightModel.ambient.rgb + diffuse);
  float crest = smoothstep(0.4, 1.0, height) * (0.75 + 0.25 * sin(3.0 * time));
  gl_FragColor = vec4(mix(colour, glow.rgb, crest * glow.a), 1.0);
}

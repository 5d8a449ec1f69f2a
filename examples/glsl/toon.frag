// A cartoon look: the diffuse light cut into "bands" flat steps, and a dark outline
// ("inkcolor") where the surface turns away from the eye ("outlinewidth": the larger,
// the thicker).
#version 120
uniform float bands;
uniform vec3 inkcolor;
uniform float outlinewidth;
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  vec3 n = normalize(normal);
  if (!gl_FrontFacing) n = -n;
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = normalize(light.w == 0.0 ? light.xyz : light.xyz - eyePosition);
  vec3 toEye = normalize(-eyePosition);
  float diffuse = max(dot(n, toLight), 0.0);
  float step = (floor(diffuse * bands) + 0.5) / bands;
  vec3 colour = gl_FrontMaterial.diffuse.rgb * (0.35 + 0.65 * step);
  if (dot(n, toEye) < outlinewidth) colour = inkcolor;
  gl_FragColor = vec4(colour, 1.0);
}

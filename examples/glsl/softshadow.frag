// Soft shadows: sixteen depth comparisons on a disc of radius "spread" (in depth-map
// units) around the pixel's place in the light's depth map ("texture0", a shadow
// sampler), the offsets taken from the shadow map's jitter texture ("texture2", on unit
// 2), which changes from pixel to pixel over a 16 x 16 tile. The part of the samples
// that is lit dims the diffuse light; "bias" keeps a surface from shadowing itself.
#version 120
uniform sampler2DShadow texture0;
uniform sampler3D texture2;
uniform float spread;
uniform float bias;
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  vec4 coord = gl_TexCoord[0];
  coord.z -= bias * coord.w;
  vec2 cell = (floor(mod(gl_FragCoord.xy, 16.0)) + 0.5) / 16.0;
  float lit = 0.0;
  for (int ring = 0; ring < 8; ++ring) {
    // Slices 4 ring to 4 ring + 3 hold the offsets of one ring, outermost first.
    float slice = float(ring * 4) + mod(float(ring), 4.0);
    vec4 offsets = texture3D(texture2, vec3(cell, (slice + 0.5) / 32.0)) * (spread * coord.w);
    lit += shadow2DProj(texture0, coord + vec4(offsets.xy, 0.0, 0.0)).r;
    lit += shadow2DProj(texture0, coord + vec4(offsets.zw, 0.0, 0.0)).r;
  }
  lit /= 16.0;
  vec3 n = normalize(normal);
  if (!gl_FrontFacing) n = -n;
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = normalize(light.w == 0.0 ? light.xyz : light.xyz - eyePosition);
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 colour = gl_FrontLightModelProduct.sceneColor.rgb + gl_FrontLightProduct[0].ambient.rgb
              + gl_FrontLightProduct[0].diffuse.rgb * diffuse * lit;
  gl_FragColor = vec4(colour, 1.0);
}

// Per-pixel lighting: the light of the scene's first light worked out for every pixel
// with the interpolated normal (Blinn-Phong), with the shape's material: its colour,
// and the highlight of its "specular" and "speccolor" attributes.
#version 120
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  vec3 n = normalize(normal);
  if (!gl_FrontFacing) n = -n;
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = normalize(light.w == 0.0 ? light.xyz : light.xyz - eyePosition);
  vec3 toEye = normalize(-eyePosition);
  float diffuse = max(dot(n, toLight), 0.0);
  float specular = 0.0;
  if (diffuse > 0.0 && gl_FrontMaterial.shininess > 0.0)
    specular = pow(max(dot(n, normalize(toLight + toEye)), 0.0), gl_FrontMaterial.shininess);
  vec3 colour = gl_FrontLightModelProduct.sceneColor.rgb
              + gl_FrontLightProduct[0].ambient.rgb
              + gl_FrontLightProduct[0].diffuse.rgb * diffuse
              + gl_FrontLightProduct[0].specular.rgb * specular;
  gl_FragColor = vec4(colour, gl_FrontMaterial.diffuse.a);
}

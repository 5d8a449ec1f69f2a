// Marble (maps.vsc): stripes across the shape bent by noise, coloured from a colour map,
// then lit per pixel. The noise map (3D) is on texture unit 0, the colour map (1D) on
// unit 1. "veins" is the number of stripes across a unit of length, "turbulence" how far
// the noise bends them, "scale" how many times the noise texture fits across that unit.
#version 120
uniform sampler3D texture0;
uniform sampler1D texture1;
uniform float veins;
uniform float turbulence;
uniform float scale;
varying vec3 objectPosition;
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  float noise = texture3D(texture0, objectPosition * scale).r - 0.5;
  float across = objectPosition.x + objectPosition.y * 0.3 + turbulence * noise;
  float stripe = 0.5 + 0.5 * sin(6.2831853 * veins * across);
  // Kept between the first and the last texel's centres: the table repeats, and its ends
  // must not blend into each other.
  vec3 stone = texture1D(texture1, (stripe * 255.0 + 0.5) / 256.0).rgb;

  vec3 n = normalize(normal);
  if (!gl_FrontFacing) n = -n;
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = normalize(light.w == 0.0 ? light.xyz : light.xyz - eyePosition);
  vec3 toEye = normalize(-eyePosition);
  float diffuse = max(dot(n, toLight), 0.0);
  float specular = 0.0;
  if (diffuse > 0.0 && gl_FrontMaterial.shininess > 0.0)
    specular = pow(max(dot(n, normalize(toLight + toEye)), 0.0), gl_FrontMaterial.shininess);
  vec3 colour = stone * (gl_LightModel.ambient.rgb + gl_LightSource[0].diffuse.rgb * diffuse)
              + gl_FrontLightProduct[0].specular.rgb * specular;
  gl_FragColor = vec4(colour, 1.0);
}

// Waves running over the surface with the animation time: every vertex moves along its
// normal by amplitude x sin(frequency x height - speed x time), "wave" being
// (amplitude, frequency, speed). "time" follows the time bar.
#version 120
uniform float time;
uniform vec3 wave;
varying vec3 normal;
varying vec3 eyePosition;
varying float height;
void main() {
  float phase = wave.y * gl_Vertex.y - wave.z * time;
  vec4 moved = gl_Vertex + vec4(gl_Normal * wave.x * sin(phase), 0.0);
  // The slope of the wave tilts the normal.
  vec3 n = gl_Normal - vec3(0.0, wave.x * wave.y * cos(phase), 0.0);
  vec4 eye = gl_ModelViewMatrix * moved;
  eyePosition = eye.xyz;
  normal = gl_NormalMatrix * n;
  height = sin(phase);
  gl_Position = gl_ProjectionMatrix * eye;
}

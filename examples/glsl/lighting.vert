// Hands the fragment program the vertex's normal and position in eye coordinates, all
// that per-pixel lighting needs (lighting.frag, toon.frag).
#version 120
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  vec4 eye = gl_ModelViewMatrix * gl_Vertex;
  eyePosition = eye.xyz;
  normal = gl_NormalMatrix * gl_Normal;
  gl_Position = gl_ProjectionMatrix * eye;
}

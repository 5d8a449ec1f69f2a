// Marble (maps.vsc): hands the fragment program the vertex's own position, which picks
// the stone's pattern so that it stays on the shape, and its normal and position in eye
// coordinates for the light.
#version 120
varying vec3 objectPosition;
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  objectPosition = gl_Vertex.xyz;
  vec4 eye = gl_ModelViewMatrix * gl_Vertex;
  eyePosition = eye.xyz;
  normal = gl_NormalMatrix * gl_Normal;
  gl_FrontColor = gl_Color;
  gl_Position = gl_ProjectionMatrix * eye;
}

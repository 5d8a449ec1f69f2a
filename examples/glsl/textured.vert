// As lighting.vert, and the texture coordinates of units 0 and 1 (for mix.frag).
#version 120
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  vec4 eye = gl_ModelViewMatrix * gl_Vertex;
  eyePosition = eye.xyz;
  normal = gl_NormalMatrix * gl_Normal;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_TexCoord[1] = gl_MultiTexCoord1;
  gl_Position = gl_ProjectionMatrix * eye;
}

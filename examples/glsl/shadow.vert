// For the soft shadows: the position in the light's depth map of every vertex. The
// shadow map on texture unit 0 loads a texture matrix that takes eye coordinates there
// when a GLSL program uses it.
#version 120
varying vec3 normal;
varying vec3 eyePosition;
void main() {
  vec4 eye = gl_ModelViewMatrix * gl_Vertex;
  eyePosition = eye.xyz;
  normal = gl_NormalMatrix * gl_Normal;
  gl_TexCoord[0] = gl_TextureMatrix[0] * eye;
  gl_Position = gl_ProjectionMatrix * eye;
}

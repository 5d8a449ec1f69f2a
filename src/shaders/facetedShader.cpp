/*
 * Sends the face normal once, before the vertices, so OpenGL's current normal holds for all of
 * them; end leaves begin's lighting and shade model set.
 */
#include "shaders/facetedShader.h"

void facetedShader::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_FLAT);
}

void facetedShader::drawPolygon(int count, const vector4* vertices, const vector4*, vector4 faceNormal,
                                const vector4*) {
  glBegin(GL_POLYGON);
  glNormal3f(faceNormal.x, faceNormal.y, faceNormal.z);
  for (int i = 0; i < count; ++i) glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  glEnd();
}

void facetedShader::end() {}

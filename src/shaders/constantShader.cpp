/*
 * Draws polygons from their positions alone with lighting off; begin() disables lighting and end()
 * does not restore it.
 */
#include "shaders/constantShader.h"

void constantShader::begin() { glDisable(GL_LIGHTING); }

void constantShader::drawPolygon(int count, const vector4* vertices, const vector4*, vector4, const vector4*) {
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; ++i) glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  glEnd();
}

void constantShader::end() {}

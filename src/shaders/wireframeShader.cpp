/*
 * Outlines polygons in whatever color OpenGL currently holds, ignoring normals and texture
 * coordinates.
 */
#include "shaders/wireframeShader.h"

void wireframeShader::begin() { glDisable(GL_LIGHTING); }

void wireframeShader::drawPolygon(int count, const vector4* vertices, const vector4*, vector4, const vector4*) {
  // The loop joins the last vertex to the first itself.
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < count; ++i) glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  glEnd();
}

void wireframeShader::end() {}

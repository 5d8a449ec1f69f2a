#include "shaders/hiddenlineShader.h"

namespace {

void sendPositions(GLenum mode, int count, const vector4* vertices) {
  glBegin(mode);
  for (int i = 0; i < count; ++i) glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  glEnd();
}

}  // namespace

void hiddenlineShader::begin() {
  glDisable(GL_LIGHTING);
  glStencilFunc(GL_ALWAYS, 0, 1);
  glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
  glEnable(GL_STENCIL_TEST);
  glGetFloatv(GL_CURRENT_COLOR, lineColor);
}

// The first outline sets stencil bit 0 on its pixels, the black fill skips them, and
// the second outline redraws the line and clears the bit again for the next polygon.
void hiddenlineShader::drawPolygon(int count, const vector4* vertices, const vector4*, vector4, const vector4*) {
  glStencilFunc(GL_ALWAYS, 0, 1);
  glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
  sendPositions(GL_LINE_LOOP, count, vertices);

  glColor3f(0.0f, 0.0f, 0.0f);
  glStencilFunc(GL_EQUAL, 0, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  sendPositions(GL_POLYGON, count, vertices);

  glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
  glStencilFunc(GL_ALWAYS, 0, 1);
  glColor4fv(lineColor);
  sendPositions(GL_LINE_LOOP, count, vertices);
}

// The stencil function and operations lie outside the attribute groups a shape saves
// around its drawing, so they are put back to OpenGL's defaults here; left inverting,
// they would flip the stencil bits under any later shape that tests the stencil.
void hiddenlineShader::end() {
  glDisable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

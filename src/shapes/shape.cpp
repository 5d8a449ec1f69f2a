/*
 * Gives drawable objects their common behaviour: a registry entry, the reading of a scene-file
 * block, and drawing inside saved OpenGL state. read() resets the attributes, takes the name, then
 * lets readBody() and readAttributes() consume the block up to its "end". draw() turns the stored
 * values into OpenGL state, puts the shape's own shader on the shared shaderStack and calls
 * drawGeometry(). The transform is kept twice, in OpenGL's matrix and on modelMatrixStack, and
 * both must stay equal. On a normal return, draw() and prepare() leave the shared stacks as deep
 * as they found them.
 */
#include "shapes/shape.h"

#include <cstring>

#include "geometry/DrawingStacks.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/createShader.h"
#include "shaders/gouraudShader.h"
#include "shaders/shader.h"
#include "shapes/selectionNames.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"

namespace {

struct alphaFunctionWord {
  const char* word;
  GLenum function;
};

// Except for "never" and "always", a comparison can be written as a word or as an operator. The
// fragment's alpha stands on the left: "greater 0.5" keeps fragments with alpha above 0.5.
constexpr alphaFunctionWord alphaFunctionWords[] = {
    {"never", GL_NEVER}, {"less", GL_LESS},         {"<", GL_LESS},      {"equal", GL_EQUAL},
    {"==", GL_EQUAL},    {"lequal", GL_LEQUAL},     {"<=", GL_LEQUAL},   {"greater", GL_GREATER},
    {">", GL_GREATER},   {"notequal", GL_NOTEQUAL}, {"!=", GL_NOTEQUAL}, {"gequal", GL_GEQUAL},
    {">=", GL_GEQUAL},   {"always", GL_ALWAYS},
};

}  // namespace

void initDrawingStacks() {
  static bool done = false;
  if (done) return;
  // Set before the work below, so a nested call returns at once instead of pushing a second set of
  // entries.
  done = true;
  shaderStack.clear();
  shaderStack.push(defaultGouraudShader());
  modelMatrixStack.push(matrix(4, 4, 1.0f));
  normalMatrixStack.push(matrix(4, 4, 1.0f));
}

shape::shape(const char* type, const char* name) {
  initDrawingStacks();
  // Must come before registerShape, which falls back on typeName when name is empty. The array is
  // one byte longer than maxName and starts zeroed, so a cut-off type name is still terminated.
  std::strncpy(typeName, type, maxName);
  registerShape(this, name);
  ownShader = nullptr;
  resetAttributes();
  ownedByRegistry = false;
  // Given last: nothing after this can fail, so a name never outlives a half-made shape.
  selectionName = assignSelectionName(this);
}

shape::~shape() {
  releaseSelectionName(selectionName);
  // Does nothing for a shape whose registered flag deleteAllShapes has already cleared. The
  // shaders in ownedShaders are freed after this body, as members.
  unregisterShape(this);
}

void shape::resetAttributes() {
  userMatrix.setIdentity(1.0f);
  for (int i = 0; i < 3; ++i) {
    rotation[i] = 0;
    translation[i] = 0;
    scale[i] = 1;
  }
  ambientGiven = diffuseGiven = specularColorGiven = false;
  shininessGiven = false;
  alphaTestOn = false;
  transparencyGiven = false;
  // A negative first component means no colour was given; applyMaterial tests specularColor this
  // way. The shader is not reset here, nor is transparencyOn, which counts only while
  // transparencyGiven is set.
  ambient[0] = diffuse[0] = specularColor[0] = -1;
  shininess = -1;
}

void shape::setTime(float seconds) {
  if (ownShader) ownShader->setTime(seconds);
}

bool shape::appendIfSame(shape* wanted, LinkedList<shape*>& list) {
  if (wanted != this) return false;
  list.append(this);
  return true;
}

void shape::prepare() {
  // The shader needs this shape's full model matrix, so it is put on the stack just for this call.
  pushModelMatrix();
  if (ownShader) ownShader->prepare(modelMatrixStack.top());
  popModelMatrix();
}

void shape::unprepare() {
  if (ownShader) ownShader->unprepare();
}

void shape::read(tokenReader& reader) {
  resetAttributes();
  wordBuffer word;
  reader.readWord(word);
  // The type word or "define" may stand before the name: "sphere ball" and "ball" both give the
  // name "ball" here.
  if (equals(word, typeName) || equals(word, "define")) reader.readWord(word);
  // Replaces the entry made by the constructor, which may have used only the type name.
  registerShape(this, word);
  readBody(reader);
  readAttributes(reader);
  reader.readWord(word);
  if (!equals(word, "end")) reportError(reader, word, "Object %s does not end with 'end': %s", objectName, word);
}

void shape::readAttributes(tokenReader& reader) {
  wordBuffer word;
  for (;;) {
    long start = reader.tell();
    reader.readWord(word);
    if (!parseAttribute(reader, word)) {
      // The word belongs to someone else, normally the "end" that read() checks, so it is put
      // back.
      reader.seekTo(start);
      return;
    }
  }
}

void shape::readBody(tokenReader&) {}

bool shape::parseAttribute(tokenReader& reader, const char* word) {
  // Sets ambient and diffuse together, so order counts: "ambient" after "color" changes only the
  // ambient part, while "color" after "ambient" overwrites it.
  if (startsWith(word, "col")) {
    readColor(reader, ambient, "Incomplete Color Data");
    std::memcpy(diffuse, ambient, sizeof diffuse);
    ambientGiven = diffuseGiven = true;
  } else if (startsWith(word, "transl")) {
    // Read into a local first, so a report that unwinds leaves the old translation whole. Scale,
    // rotation and both matrices are read the same way.
    float t[3];
    readNumbers(reader, t, 3, "Incomplete Translation Data");
    std::memcpy(translation, t, sizeof t);
  } else if (startsWith(word, "sc")) {
    float s[3];
    readNumbers(reader, s, 3, "Incomplete Scale Data");
    std::memcpy(scale, s, sizeof s);
  } else if (startsWith(word, "rot")) {
    float r[3];
    readNumbers(reader, r, 3, "Incomplete Rotation Data");
    std::memcpy(rotation, r, sizeof r);
  } else if (startsWith(word, "mat")) {
    // Row by row, as the matrix is applied to column vectors.
    float m[9];
    readNumbers(reader, m, 9, "Incomplete Matrix Information");
    // Fills only the upper left 3x3 part, so the fourth row and column of an earlier "homog" stay.
    // The sixth number, m[5], goes to row 1, column 2.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) userMatrix(r, c) = m[3 * r + c];
  } else if (startsWith(word, "homog")) {
    float m[16];
    readNumbers(reader, m, 16, "Incomplete Homogeneous Matrix Information");
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) userMatrix(r, c) = m[4 * r + c];
  } else if (equals(word, "speccolor") || equals(word, "specularcolor")) {
    readColor(reader, specularColor, "Incomplete Specular Information");
    specularColorGiven = true;
  } else if (equals(word, "specular")) {
    // A negative exponent is accepted and has a meaning: applyMaterial then makes the specular
    // colour black, which turns highlights off.
    float exponent;
    readNumbers(reader, &exponent, 1, "Incomplete specular information");
    shininess = exponent;
    shininessGiven = true;
  } else if (startsWith(word, "am")) {
    readColor(reader, ambient, "Incomplete ambient information");
    ambientGiven = true;
  } else if (startsWith(word, "dif")) {
    readColor(reader, diffuse, "Incomplete diffuse information");
    diffuseGiven = true;
  } else if (equals(word, "alphatest")) {
    wordBuffer function;
    reader.readWord(function);
    const alphaFunctionWord* found = nullptr;
    for (const alphaFunctionWord& candidate : alphaFunctionWords)
      if (equals(function, candidate.word)) found = &candidate;
    if (!found) reportError(reader, function, "Unrecognized alpha test function: %s", function);
    float reference;
    if (!reader.readFloat(reference))
      reportError(reader, function, "alpha test function must be followed by a test value");
    alphaFunction = found->function;
    alphaReference = reference;
    alphaTestOn = true;
  } else if (equals(word, "transparency")) {
    wordBuffer setting;
    reader.readWord(setting);
    if (!equals(setting, "on") && !equals(setting, "off"))
      reportError(reader, setting, "Transparency must be followed by either 'on' or 'off'");
    transparencyOn = equals(setting, "on");
    transparencyGiven = true;
  } else if (startsWith(word, "shad")) {
    bool shared = false;
    shader* read = createShader(reader, &shared);
    if (!read) reportError(reader, word, "Couldn't Process Shader, Unknown Shader?");
    // A shader read for this shape is freed with it; a named texture it shares belongs
    // to the shape that defined it.
    if (!shared) ownedShaders.emplace_back(read);
    // The latest shader wins; one read earlier stays in ownedShaders until the shape is destroyed.
    ownShader = read;
    ownShader->setOwner(this);
    ownShader->setScene(sceneBeingRead());
  } else {
    return false;
  }
  return true;
}

// OpenGL applies the last call to a vertex first: scale, user matrix, rotation about x, y and z,
// then translation. With scale 2 and translation (5, 0, 0), the point (1, 0, 0) lands on (7, 0,
// 0).
void shape::applyTransform() {
  glTranslatef(translation[0], translation[1], translation[2]);
  glRotatef(rotation[2], 0, 0, 1);
  glRotatef(rotation[1], 0, 1, 0);
  glRotatef(rotation[0], 1, 0, 0);
  glMultMatrixf(userMatrix.data());
  glScalef(scale[0], scale[1], scale[2]);
}

// Sets only what the block gave; the rest keeps the values current when the shape is drawn, so a
// shape inside another takes over its material. A specular colour has no effect here without a
// non-negative exponent.
void shape::applyMaterial() {
  static const float white[4] = {1, 1, 1, 1};
  static const float black[4] = {0, 0, 0, 1};
  if (shininess >= 0) {
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specularColor[0] >= 0 ? specularColor : white);
  } else if (shininessGiven) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  }
  if (ambientGiven) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  if (diffuseGiven) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    // Keeps the current colour in step with the diffuse material for drawing that uses it without
    // lighting; glColor3f sets its alpha to 1.
    glColor3f(diffuse[0], diffuse[1], diffuse[2]);
  }
  if (alphaTestOn) {
    glAlphaFunc(alphaFunction, alphaReference);
    glEnable(GL_ALPHA_TEST);
  }
  if (transparencyGiven) {
    if (transparencyOn) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      // An explicit "off" is needed to stop blending that a surrounding shape switched on.
      glDisable(GL_BLEND);
    }
  }
}

void shape::pushModelMatrix() {
  // The same product, in the same order, as applyTransform gives OpenGL.
  matrix model = modelMatrixStack.count() > 0 ? modelMatrixStack.top() : matrix(4, 4, 1.0f);
  matrix step;
  step.setTranslate(translation[0], translation[1], translation[2]);
  model *= step;
  step.setRotate(rotation[2], vector4(0, 0, 1));
  model *= step;
  step.setRotate(rotation[1], vector4(0, 1, 0));
  model *= step;
  step.setRotate(rotation[0], vector4(1, 0, 0));
  model *= step;
  model *= userMatrix;
  step.setScale(scale[0], scale[1], scale[2]);
  model *= step;
  // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: scale
  // (2, 1, 1) alone gives a normal matrix that halves x. It is taken from the whole product, so
  // the parents' transforms count too.
  normalMatrixStack.push(model.inverse().transpose());
  modelMatrixStack.push(model);
}

void shape::popModelMatrix() {
  modelMatrixStack.pop();
  normalMatrixStack.pop();
}

void shape::draw() {
  // Some drivers (Mesa 22 among them) lose the current colour that glPopAttrib restores
  // when a matrix call follows it, and a shape's colour would leak to the shapes drawn
  // after it; the colour is therefore also put back by hand after the pop.
  GLfloat colorBefore[4];
  glGetFloatv(GL_CURRENT_COLOR, colorBefore);

  glPushMatrix();
  // These groups cover what applyMaterial changes: material, current colour, alpha test, blending
  // and their enable flags.
  glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
  glPushName(selectionName);
  pushModelMatrix();
  applyTransform();
  applyMaterial();
  if (ownShader) {
    // Pushed before drawGeometry, which takes its shader from the top of this stack.
    shaderStack.push(ownShader);
    // A program made current by the shader around this shape (a GLSL shader, a soft
    // shadow) lies outside the attributes saved above and would draw this shape too;
    // its shader makes it current again when this shape is done.
    if (glUseProgram != nullptr) glUseProgram(0);
  }
  // Without a shader of its own, the shape draws with the one already on top, which is told
  // through inheritHook() instead of being begun again.
  try {
    if (ownShader) ownShader->begin();
    else if (shaderStack.count() > 0) shaderStack.top()->inheritHook();
    drawGeometry();
  } catch (...) {
    // An error report unwinding through the drawing: OpenGL's stacks go back to where
    // they were, with no program left current (the frame puts back the shader and matrix
    // stacks).
    if (glUseProgram != nullptr) glUseProgram(0);
    glPopName();
    glPopAttrib();
    glColor4fv(colorBefore);
    glPopMatrix();
    throw;
  }
  if (ownShader) {
    ownShader->end();
    shaderStack.pop();
    // Runs before the pops below, so glPopAttrib puts back whatever begin() changes in the saved
    // groups, while a program it makes current stays.
    if (shaderStack.count() > 0) shaderStack.top()->begin();
  }
  popModelMatrix();
  glPopName();
  glPopAttrib();
  glColor4fv(colorBefore);
  glPopMatrix();
}

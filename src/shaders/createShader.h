#pragma once

class shader;
class tokenReader;

// The shader factory. The reader stands after the word that introduced the shader
// (the shape attribute "shader", or a texture entry of a multitexture block). Reads
// the type word, optionally preceded by a word beginning with "shading", and the
// shader's block. Returns a new shader, or the shared one for "namedtexture"; never
// null: an unknown type or name is a fatal report. When shared is given, it tells
// whether the result is such a shared shader, which belongs to whoever made it.
shader* createShader(tokenReader& reader, bool* shared = nullptr);

#pragma once

class scene;
class shape;
class tokenReader;

// The shape factory. Reads a type word; for a shape type it builds the shape, lets it
// read its whole block (which registers it under its object name), marks it as made
// here (deleteAllShapes deletes it) and returns it. Any other word is consumed and
// null is returned; the caller reports it.
shape* createShape(tokenReader& reader, scene* theScene);

// The scene given to the latest createShape. New shaders of shapes being read get it
// (setScene), and blocks that define shapes inside them pass it on to createShape.
scene* sceneBeingRead();

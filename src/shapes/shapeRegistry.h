#pragma once

#include <cstddef>

#include "geometry/NameTable.h"

class shape;

// Every shape that exists, by object name: an open-addressing table of 9973 slots with
// linear probing. It does not own the shapes (see deleteAllShapes).
//
// Equal names may be registered more than once; a lookup returns the one met first in
// probe order, which is the one registered first. Removing an entry re-places the
// entries behind it in the same probe run, so every remaining shape stays reachable.

constexpr std::size_t maxShapeName = 255;
using shapeTable = NameTable<shape, maxShapeName>;
constexpr int shapeRegistrySize = shapeTable::size;

// shapeRegistry[slot] is the shape in a slot, or null.
extern shapeTable shapeRegistry;

// Home slot of a name: the sum of its bytes taken as signed 8-bit values, as an
// unsigned 32-bit number, modulo the table size. Only the first maxShapeName bytes count.
int shapeNameHash(const char* name);

// Enters the shape under name (or under its type name when name is empty), removing its
// previous entry; the shape's objectName becomes that name. A full table is fatal.
void registerShape(shape* s, const char* name);

// Removes the shape's entry; returns the slot it had, or -1 when it had none.
int unregisterShape(shape* s);

// The shape registered under the name (compared in lower case), or null.
shape* findShape(const char* name);

// Deletes every shape whose ownedByRegistry flag is set (those made by createShape)
// and empties the table.
void deleteAllShapes();

#pragma once

#include <memory>
#include <vector>

#include "shapes/instance.h"
#include "shapes/shape.h"

// A group of shapes drawn as one. Every child is an instance the component owns: of a
// shape named by an "object" child, or of a shape defined in place inside the block.
//
//   component name 2
//     object ball  translate 1 0 0     (these attributes belong to the instance)
//     sphere small radius 0.5 end      (defined in place; the registry owns it)
//   color 1 0 0                        (after an in-place child: the component's)
//   end
class component : public shape {
 public:
  explicit component(const char* name);
  ~component() override;

  vector4 center() override;
  vector4 extent() override;
  // The union of the boxes of the children's masters, each in the master's own
  // coordinates; (0, 0, 0, 1) for both corners without children.
  void bounds(vector4& minimum, vector4& maximum) override;
  void drawGeometry() override;
  void setTime(float seconds) override;
  void prepare() override;
  void unprepare() override;
  void readBody(tokenReader& reader) override;

  void addChild(instance* child);
  void removeAllChildren();
  int childCount() const { return static_cast<int>(children.size()); }
  instance* child(int i) const { return children[i].get(); }

  // True while the block of a component is being read: such a component cannot be the
  // master of an instance yet, or it would end up inside itself.
  static bool isBeingRead(const shape* s);

  // How many shapes deep drawing s goes: 1 for a plain shape, one more for each
  // instance and component on the longest way down to one.
  static int depthOf(const shape* s);
  // Deeper hierarchies are refused while they are read: drawing or reading them could
  // run out of stack.
  static constexpr int maxDepth = 200;

 private:
  std::vector<std::unique_ptr<instance>> children;
  bool beingRead = false;
  int depth = 1;
};

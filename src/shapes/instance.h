#pragma once

#include "shapes/shape.h"

// Draws another shape, its master, inside attributes of its own: the instance's
// transform, material and shader wrap the master's. Instances are made only by
// components, which own them; the master is not owned.
//
// An instance is registered as "<master>_000", "<master>_001", ...: the first such name
// not yet in use. Without a master it is registered as "instance".
class instance : public shape {
 public:
  // Looks the master up by name; an unknown name ends the program. "" makes an
  // instance without a master.
  explicit instance(const char* masterName);
  // An instance of a shape at hand.
  explicit instance(shape* master);

  vector4 center() override;
  vector4 extent() override;
  void bounds(vector4& minimum, vector4& maximum) override;
  void drawGeometry() override;
  void setTime(float seconds) override;
  void prepare() override;
  void unprepare() override;
  // The rest of an "object" child of a component block: the master's name, numbers that
  // are ignored, then the instance's attributes up to the first word that is not one.
  // No "end" closes it.
  void read(tokenReader& reader) override;

  void setMaster(const char* masterName);
  void setMaster(shape* newMaster);
  shape* getMaster() const { return master; }

 private:
  shape* master = nullptr;
};

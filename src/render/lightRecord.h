#pragma once

// One light of the scene as the light commands of a scene file describe it.
struct lightRecord {
  float position[4] = {0, 0, 0, 1};  // x y z w
  float color[4] = {1, 1, 1, 1};     // RGBA
  float attenuation[3] = {1, 0, 0};  // constant, linear, quadratic
  float spotDirection[3] = {0, 1, 0};
  float spotCutoff = 180;  // degrees; 180 is no spot
  float spotExponent = 1;

  // The defaults a light gets before its commands are read. The position's x, y and z
  // are left as they are: "lightp" always gives them.
  void setDefaults() {
    position[3] = 1;
    color[0] = color[1] = color[2] = color[3] = 1;
    attenuation[0] = 1;
    attenuation[1] = attenuation[2] = 0;
    spotDirection[0] = 0;
    spotDirection[1] = 1;
    spotDirection[2] = 0;
    spotCutoff = 180;
    spotExponent = 1;
  }
};

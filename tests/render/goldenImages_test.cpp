// Scene files drawn through "save" into BMP and TGA files and compared with reference
// pictures in tests/render/data. To make the references again on purpose (after a
// deliberate change of the drawing), run the suite with SCENOLUX_UPDATE_REFERENCES=1
// and look at every picture written before committing it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "imagefile/image.h"
#include "render/PictureTesting.h"
#include "render/RenderFixture.h"
#include "support/ErrorCapture.h"
#include "shaders/uniformRandom.h"

using rendertest::expectLike;
using rendertest::referencePath;
using rendertest::RenderTest;

namespace {

struct sceneCase {
  const char* name;  // of the reference picture, <name>.png
  const char* text;  // the scene file without its "save" lines
  int width;
  int height;
};

#define TEXTURE_SETTINGS                                                               \
  "resolution 256 aspect 2 fov 30 camera 0 0.8 6.5 interest 0 0 0\n"                   \
  "lightambient 0.35 0.35 0.35 lightposition 2 4 8 1 backgroundcolor 0.12 0.12 0.16\n" \
  "include parts/flatcube.inc\n"                                                       \
  "sphere globe resolution 32 rotate -90 0 0 end\n"
#define SKY_FACES                                                                              \
  "texture textures/sky_px.bmp 0 texture textures/sky_nx.bmp 1 texture textures/sky_py.bmp 2 " \
  "texture textures/sky_ny.bmp 3 texture textures/sky_pz.bmp 4 texture textures/sky_nz.bmp 5"

#define REFLECTING_SPHERE                                                                             \
  TEXTURE_SETTINGS                                                                                    \
      "camera 0 2 7 interest 0 0.4 0 backgroundcolor 0.55 0.7 0.9\n"                                  \
      "mesh floor vertices 4\n"                                                                       \
      "  vertex coord -1 0 -1 norm 0 1 0 uv 0 6\n  vertex coord -1 0 1 norm 0 1 0 uv 0 0\n"           \
      "  vertex coord 1 0 1 norm 0 1 0 uv 6 0\n  vertex coord 1 0 -1 norm 0 1 0 uv 6 6\n"             \
      "  endvertices faces 1 face 4 index 0 1 2 3 endfaces\n"                                         \
      "end\n"                                                                                         \
      "sphere mirror radius 0.9 resolution 40 end\n"                                                  \
      "component ball 6\n"                                                                            \
      "  object floor translate 0 -1 0 scale 5 1 5 shader texture texture textures/checker.bmp end\n" \
      "  object flatcube translate 2 -0.5 0.3 rotate 0 30 0 color 0.9 0.15 0.1\n"                     \
      "  object globe translate -2 -0.4 0.3 scale 0.6 0.6 0.6 color 0.15 0.75 0.2\n"                  \
      "  object flatcube translate 0 -0.4 -2.2 scale 1.2 1.2 1.2 color 0.2 0.3 0.95\n"                \
      "  object globe translate 1.3 -0.6 1.8 scale 0.4 0.4 0.4 color 0.95 0.85 0.1\n"                 \
      "  object mirror color 0.08 0.08 0.1 specular 60\n"                                             \
      "    shader environmentmap centerobject mirror width 128 height 128 near 0.1 far 50 end\n"      \
      "end\n"

#define SHADOW_SETTINGS                                                               \
  "resolution 192 aspect 1.5 fov 40 camera 0 4 7 interest 0 0.5 0\n"                  \
  "lightambient 0.3 0.3 0.3 lightposition -3 7 -3 1 backgroundcolor 0.12 0.12 0.16\n" \
  "include parts/flatcube.inc\n"                                                      \
  "mesh floor vertices 4\n"                                                           \
  "  vertex coord -1 0 -1 norm 0 1 0\n  vertex coord -1 0 1 norm 0 1 0\n"             \
  "  vertex coord 1 0 1 norm 0 1 0\n  vertex coord 1 0 -1 norm 0 1 0\n"               \
  "  endvertices faces 1 face 4 index 0 1 2 3 endfaces\n"                             \
  "end\n"                                                                             \
  "sphere orb resolution 24 end\n"
#define SHADOW_WORLD(soft)                                                            \
  "component ball 3\n"                                                                \
  "  object floor scale 3 1 3 color 0.85 0.82 0.75\n"                                 \
  "    shader shadowmap pos -3 7 -3 target 0 0 0 up 0 1 0 fov 60 near 4 far 14 " soft \
  " end\n"                                                                            \
  "  object orb translate 0.4 1.2 0 scale 0.5 0.5 0.5 color 0.2 0.45 0.9\n"           \
  "  object flatcube translate -0.9 0.5 0.6 scale 0.3 1 0.3 color 0.7 0.5 0.3\n"

const sceneCase scenes[] = {
    {"default_sphere", "resolution 128\nsphere ball end\n", 128, 128},
    {"coloured_sphere", "resolution 128\nsphere ball resolution 24 color 0.9 0.4 0.1 end\n", 128, 128},
    {"faceted_sphere", "resolution 128\nsphere ball resolution 12 color 0.2 0.7 0.9 shader faceted end\n", 128, 128},
    {"constant_sphere", "resolution 128\nsphere ball resolution 24 color 0.8 0.8 0.2 shader constant end\n", 128, 128},
    {"wireframe_sphere", "resolution 128\nsphere ball resolution 12 color 0.3 1 0.3 shader wireframe end\n", 128, 128},
    {"hiddenline_sphere", "resolution 128\nsphere ball resolution 12 color 1 1 1 shader hiddenline end\n", 128, 128},
    // A red light on the left, a blue one on the right and a narrow white spot from the
    // front, on the whole sphere (with the defaults the near plane cuts it in half).
    {"coloured_lights",
     "resolution 128\nview 0 0 1.2 eye 4\nlightambient 0.1 0.1 0.1\n"
     "lightcolor 1 0 0 lightposition -6 0 3\n"
     "lightcolor 0 0 1 lightposition 6 0 3\n"
     "lightcolor 1 1 1 spotdirection 0 0 -1 spotcutoff 8 spotexponent 2 lightposition 0.4 0.4 6\n"
     "sphere ball resolution 32 end\n",
     128, 128},
    // From above and further out: the view reference point and the eye distance place the camera.
    {"view_and_eye",
     "resolution 128\nbackgroundcolor 0.1 0.1 0.3\nview 0 1.5 1.5 eye 4\n"
     "sphere ball resolution 10 color 0.9 0.9 0.9 end\n",
     128, 128},
    {"fov_and_ratio", "fov 45 aspect 2\nsphere ball resolution 24 color 0.5 0.9 0.5 end\n", 400, 200},
    // Textures: the pictures and the cube mesh of examples/textures.vsc, copied next to
    // the scene file. A sphere and a cube with their own texture coordinates.
    {"texture_sphere_and_cube",
     TEXTURE_SETTINGS
     "component ball 2\n"
     "  object globe translate -1.1 0 0 rotate 0 30 0 shader texture texture textures/checker.bmp end\n"
     "  object flatcube translate 1.1 0 0 rotate 20 30 0 scale 1.4 1.4 1.4\n"
     "    shader texture texture textures/checker.bmp minfilter trilinear end\n"
     "end\n",
     256, 128},
    // Coordinates projected by a plane, a cylinder and a sphere onto spheres, and the
    // direction from the centre into a cube map on a cube.
    {"texture_projections",
     TEXTURE_SETTINGS "component ball 4\n"
                      "  object globe translate -2.1 0 0 scale 0.65 0.65 0.65\n"
                      "    shader texture texture textures/globe.png entity position shape plane mapaxis 1 end\n"
                      "  object globe translate -0.7 0 0 scale 0.65 0.65 0.65\n"
                      "    shader texture texture textures/globe.png entity position shape cylinder end\n"
                      "  object globe translate 0.7 0 0 scale 0.65 0.65 0.65\n"
                      "    shader texture texture textures/globe.png entity normal shape sphere end\n"
                      "  object flatcube translate 2.1 0 0 rotate 20 30 0\n"
                      "    shader texture shape box entity centroid " SKY_FACES " end\n"
                      "end\n",
     256, 128},
    // A cube map reflected by a sphere seen from the side: with followview the sky stays
    // fixed in the world.
    {"texture_cube_map_follows_view",
     TEXTURE_SETTINGS
     "camera 4 2 4\n"
     "sphere ball resolution 40 shader texture shape box entity reflection transform followview " SKY_FACES
     " end end\n",
     256, 128},
    // The arrow as it is, turned by 30 degrees, repeated twice and moved by half its width.
    {"texture_transforms",
     TEXTURE_SETTINGS
     "component ball 4\n"
     "  object flatcube translate -2.1 0 0 shader texture texture textures/arrow.png end\n"
     "  object flatcube translate -0.7 0 0 shader texture texture textures/arrow.png transform rotate 0 0 30 end\n"
     "  object flatcube translate 0.7 0 0 shader texture texture textures/arrow.png transform scale 2 2 1 end\n"
     "  object flatcube translate 2.1 0 0 shader texture texture textures/arrow.png transform translate 0.5 0 0 end\n"
     "end\n",
     256, 128},
    // A ball and a post over a floor that carries a shadow map, lit from the back left:
    // their shadows fall towards the camera, with hard edges and with soft ones.
    {"shadow_hard", SHADOW_SETTINGS SHADOW_WORLD("") "end\n", 192, 128},
    {"shadow_soft", SHADOW_SETTINGS SHADOW_WORLD("softedged 1") "end\n", 192, 128},
    // A mirror sphere among coloured shapes on a checker floor, its cube map captured
    // around its centre: it shows each shape on its own side, small and bent.
    {"reflecting_sphere", REFLECTING_SPHERE, 256, 128},
    // The same at the largest anisotropy a driver offers (the default on a graphics
    // card): the checker floor stays sharp further back.
    {"reflecting_sphere_anisotropic", "anisotropy 16\n" REFLECTING_SPHERE, 256, 128},
    // The coarse sphere of examples/maps.vsc, gouraud on the left and phong on the right.
    {"phong_beside_gouraud",
     "resolution 256 aspect 2 fov 30 camera 0 0.5 6.5 interest 0 0 0 backgroundcolor 0.1 0.1 0.14\n"
     "lightambient 0.15 0.15 0.15 lightposition 3 4 8 1\n"
     "sphere coarse resolution 10 color 0.8 0.25 0.2 specular 40 end\n"
     "component ball 2\n"
     "  object coarse translate -1.15 0 0 shader gouraud\n"
     "  object coarse translate 1.15 0 0 shader phong\n"
     "end\n",
     256, 128},
    // The stone of examples/maps.vsc: five octaves of 2D noise over a pale sphere.
    {"noise_stone",
     "resolution 256 aspect 2 fov 30 camera 0 0.5 6.5 interest 0 0 0 backgroundcolor 0.1 0.1 0.14\n"
     "lightambient 0.15 0.15 0.15 lightposition 3 4 8 1\n"
     "sphere ball resolution 40 rotate -90 0 0 color 0.97 0.95 0.9 specular 60\n"
     "  shader noise2d size 256 period 48 octaves 5 gain 0.55 seed 11 end\n"
     "end\n",
     256, 128},
    // The marble of examples/maps.vsc: a GLSL program bends stripes by a 3D noise map and
    // colours them from a colour map.
    {"noise_marble",
     "resolution 256 aspect 2 fov 30 camera 0 0.5 6.5 interest 0 0 0 backgroundcolor 0.1 0.1 0.14\n"
     "lightambient 0.15 0.15 0.15 lightposition 3 4 8 1\n"
     "sphere ball resolution 40 color 1 1 1 specular 60\n"
     "  shader glslshader 2\n"
     "    noise size 64 period 64 octaves 5 seed 11 end\n"
     "    colormap size 256 colors 5 3  0.22 0.24 0.28  0.8 0.8 0.78  0.93 0.92 0.89  0.96 0.95 0.92  0.97 0.96 0.93 end\n"
     "    vertexshader glsl/marble.vert fragmentshader glsl/marble.frag\n"
     "    uniform veins 2 uniform turbulence 1.2 uniform scale 0.5\n"
     "  end\n"
     "end\n",
     256, 128},
    // Light maps: the baked lobe alone (shininess 1), and a gold and a white highlight
    // added to OpenGL's lighting (shininess 40 and 12).
    {"light_maps",
     "resolution 256 aspect 2 fov 30 camera 0 0.5 6.5 interest 0 0 0\n"
     "lightambient 0.15 0.15 0.15 lightposition 3 4 8 1 backgroundcolor 0.1 0.1 0.14\n"
     "component ball 3\n"
     "  sphere broad resolution 32 center -1.7 0 0 radius 0.75 color 0.2 0.2 0.3\n"
     "    shader lightmap shininess 1 size 64 end end\n"
     "  sphere gold resolution 32 radius 0.75 color 0.45 0.08 0.08\n"
     "    shader lightmap shininess 40 speccolor 1 0.8 0.3 size 128 end end\n"
     "  sphere white resolution 32 center 1.7 0 0 radius 0.75 color 0.1 0.25 0.5\n"
     "    shader lightmap shininess 12 size 128 end end\n"
     "end\n",
     256, 128},
    // The normals of the brick height picture as colours; the bricks lit per pixel by a
    // normalization cube map after that normal map; a sphere lit per pixel by the cube
    // map's dot product with a flat normal's colour.
    {"normal_maps",
     "resolution 256 aspect 2 fov 30 camera 0 0.5 6.5 interest 0 0 0\n"
     "lightposition -2 1.5 3 1 backgroundcolor 0.1 0.1 0.14\n"
     "mesh wall vertices 4\n"
     "  vertex coord -1.4 -0.7 0 norm 0 0 1 uv 0 0  vertex coord 1.4 -0.7 0 norm 0 0 1 uv 2 0\n"
     "  vertex coord 1.4 0.7 0 norm 0 0 1 uv 2 2  vertex coord -1.4 0.7 0 norm 0 0 1 uv 0 2\n"
     "endvertices faces 1 face 4 index 0 1 2 3 endfaces end\n"
     "component ball 3\n"
     "  object wall translate -1.9 0.45 0 scale 0.6 0.6 1\n"
     "    shader normalmap texture textures/bricks.png scale 6 end\n"
     "  object wall translate 0 -0.2 0 scale 0.6 0.6 1\n"
     "    shader multitexture 2 normalmap texture textures/bricks.png scale 6 end\n"
     "      normalizationcubemap size 64 end end\n"
     "  sphere dot3 resolution 32 center 1.9 0.3 0 radius 0.6 rotate -90 0 0 color 0.5 0.5 1\n"
     "    shader normalizationcubemap size 64 end end\n"
     "end\n",
     256, 128},
};

class GoldenImages : public RenderTest {};

TEST_F(GoldenImages, SavedScenesLookLikeTheirReferences) {
  const bool update = std::getenv("SCENOLUX_UPDATE_REFERENCES") != nullptr;
  // The textured scenes read the example pictures and the example cube, the marble the
  // example GLSL programs.
  const std::filesystem::path examples = std::filesystem::path(SCENOLUX_SOURCE_DIR) / "examples";
  for (const char* folder : {"textures", "parts", "glsl"})
    std::filesystem::copy(examples / folder, folder, std::filesystem::copy_options::recursive);
  for (const sceneCase& c : scenes) {
    // A soft shadow's jitter texture is drawn from the shared random numbers.
    seedUniformRandom(1);
    std::string text = std::string(c.text) + "save ball picture.bmp\nsave ball picture.tga\n";
    run(text);
    image bmp, tga;
    ASSERT_EQ(bmp.readBMP("picture.bmp"), 1) << c.name;
    ASSERT_EQ(tga.readTGA("picture.tga"), 1) << c.name;
    EXPECT_EQ(bmp.width, c.width) << c.name;
    EXPECT_EQ(bmp.height, c.height) << c.name;
    EXPECT_EQ(tga.bytesPerPixel, 4) << c.name;
    EXPECT_EQ(tga.getPixel(c.width / 2, c.height / 2) >> 24, 255u) << c.name;
    if (update) {
      std::filesystem::create_directories(SCENOLUX_TEST_DATA);
      bmp.writePNG(referencePath(c.name).c_str());
      continue;
    }
    image reference;
    ASSERT_TRUE(std::filesystem::exists(referencePath(c.name))) << c.name;
    reference.readPNG(referencePath(c.name).c_str());
    expectLike(bmp, reference, std::string(c.name) + " (BMP)");
    expectLike(tga, reference, std::string(c.name) + " (TGA)");
    std::filesystem::remove("picture.bmp");
    std::filesystem::remove("picture.tga");
  }
}

TEST_F(GoldenImages, ADifferentPictureIsNoticed) {
  run("resolution 128\nsphere ball resolution 24 color 0.9 0.4 0.1 end\nsave ball picture.bmp\n");
  image moved, reference;
  moved.readBMP("picture.bmp");
  reference.readPNG(referencePath("coloured_sphere").c_str());
  run("resolution 128\nsphere ball resolution 24 color 0.9 0.4 0.1 translate 0.1 0 0 end\nsave ball moved.bmp\n");
  moved.readBMP("moved.bmp");
  int off = 0;
  for (int y = 0; y < moved.height; ++y)
    for (int x = 0; x < moved.width; ++x) off += moved.getPixel(x, y) != reference.getPixel(x, y);
  EXPECT_GT(off, moved.width * moved.height / 200);
}

TEST_F(GoldenImages, SaveWithAPngNameWritesAPng) {
  run("resolution 64\nsphere ball end\nsave ball picture.png\n");
  EXPECT_EQ(testsupport::readFile("picture.png").substr(0, 4), "\x89PNG");
  image picture;
  picture.readPNG("picture.png");
  EXPECT_EQ(picture.width, 64);
  EXPECT_NE(picture.getPixel(32, 32) & 0xFFFFFF, 0u);  // the sphere
  EXPECT_EQ(picture.getPixel(0, 0) & 0xFFFFFF, 0u);    // the background
}

// A pipe where "save" writes is refused at once with the reason, and stays a pipe;
// opening it to write would wait for a reader for ever.
TEST_F(GoldenImages, SaveIntoAPipeIsRefusedWithoutWaiting) {
  testsupport::hangGuard guard(30);
  ASSERT_EQ(mkfifo("picture.png", 0644), 0);
  std::string printed;
  std::string path = dir.write("scene.vsc", "resolution 64\nsphere ball end\nsave ball picture.png\n");
  EXPECT_TRUE(testsupport::endsInError([&] { theScene->openFile(path.c_str()); }, &printed));
  EXPECT_NE(printed.find("picture.png': is not a regular file"), std::string::npos) << printed;
  EXPECT_TRUE(std::filesystem::is_fifo("picture.png"));
}

TEST_F(GoldenImages, SavezWritesTheDepthOfTheOffScreenPictureAsGrey) {
  run("resolution 96\nsphere ball end\nsavez ball depth.tga\n");
  image depth;
  ASSERT_EQ(depth.readTGA("depth.tga"), 1);  // the format the name asks for
  EXPECT_EQ(depth.width, 96);
  EXPECT_EQ(depth.getPixel(0, 0), 0xFFFFFFFFu);  // cleared depth 1.0
  std::uint32_t centre = depth.getPixel(48, 48);
  EXPECT_LT(centre & 0xFF, 255u);
  EXPECT_EQ(centre & 0xFF, (centre >> 8) & 0xFF);
  EXPECT_EQ(centre & 0xFF, (centre >> 16) & 0xFF);
}

TEST_F(GoldenImages, DrawAndRenderDepthMapWorkFromTheSceneFile) {
  std::string printed = run("sphere ball end\ndraw ball\n");
  EXPECT_NE(printed.find("Draw took "), std::string::npos);
  run("sphere ball end\nrenderdepthmap ball 1 300 200\n");
  EXPECT_EQ(window.target(), 1);
  EXPECT_EQ(window.pBufferWidth(1), 512);
  EXPECT_EQ(window.pBufferHeight(1), 256);
}

}  // namespace

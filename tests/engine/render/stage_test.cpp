/*
 * Draws small scenes into bitmaps and checks the colours at chosen points, along with how many
 * items, shadow casters and material changes the drawing took. A test fills the stage with items
 * and lights, aims the view, calls `Draw`, and then reads `counts` and asks `Seen` for the colour
 * at a point of the scene. Both tell of the last picture, so a value to compare with must be saved
 * before drawing again. Lighting and quality are not part of the stage: tests reach them through
 * `Slot`. Tests of what is kept from frame to frame draw into one target of their own and set
 * `counts` and `picture` themselves.
 */
#include <GLES3/gl3.h>

#include "engine/render/components/scene_stage.h"
#include "engine/render/drawing/occlusion.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/effects/post_process_profile.h"
#include "support/captured_log.h"
#include "support/test_stage.h"

namespace veltora {
namespace {

constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

struct Drawing : testing::Test, TestStage {
  using Change = std::pair<const char*, std::function<void()>>;

  /// Makes each change in turn, after which the picture must differ from the one before it and be the same as one
  /// drawn from nothing that drawing kept.
  void ExpectEachShownAsIfDrawnFromNothing(std::span<const Change> changes) {
    // The changes add up, as nothing is undone between rounds. A change must therefore show on top
    // of those before it, and the order of a list matters. The caller has to draw once beforehand,
    // so that `picture` holds the first picture to compare with.
    for (const auto& [change, make] : changes) {
      const Bitmap before = picture;
      make();
      const Bitmap shown = Draw();
      // The draw before this may use whatever was kept, and the one after cannot. A shadow or sky
      // light kept too long would make the two differ.
      ForgetDrawingCaches();
      const Bitmap fresh = Draw();
      // The fresh picture is compared, not the shown one, to prove that the change can be seen at
      // all. Otherwise the exact match below would also pass for a change without effect.
      EXPECT_FALSE(std::ranges::equal(fresh.Pixels(), before.Pixels())) << change;
      EXPECT_TRUE(std::ranges::equal(shown.Pixels(), fresh.Pixels())) << change;
    }
  }

  /// No light but white fog from `start` to `end`, so that black paint shows how thick it is.
  static Lighting& UnlitWithWhiteLinearFog(float start, float end) {
    Lighting& lighting = Slot<Lighting>();
    lighting.ambientSource = AmbientSource::Color;
    lighting.ambientColor = kBlack;
    lighting.fog = true;
    lighting.fogMode = FogMode::Linear;
    lighting.fogColor = kWhite;
    lighting.fogStart = start;
    lighting.fogEnd = end;
    // The caller gets the shared settings themselves, so it can go on changing them, as the test
    // of linear fog does when it turns the fog off.
    return lighting;
  }
};

// Light along (1, -1, 0) carries the shadow of the cube at height 2 two units along x, to (2, 0,
// 0). The point (-2, 0, 0) mirrors it and stays lit. The spot at (-5, 7, 0) aims along the same
// line: five steps take it through the cube at (0, 2, 0), and two more to the floor.
TEST_F(Drawing, AShadowFallsAwayFromTheLightAndIsRedrawnOnlyWhenSomethingMoves) {
  Add(Primitive::Plane, Painted(kWhite));
  Add(Primitive::Cube, Painted(kRed), {0, 2, 0});
  Look({0, 7, -9}, {});
  for (const LightType type : {LightType::Directional, LightType::Spot}) {
    stage.lights = {{type,
                     {-5, 7, 0},
                     Normalized(Vec3(1, -1, 0)),
                     Vec3(type == LightType::Spot ? 2 : 1),
                     60,
                     100,
                     LightShadows::Soft}};
    Draw();
    // Counts the casters drawn into shadow maps for this picture: the floor and the cube. The next
    // draw finds nothing changed and counts 0; changing the light's type in the next round brings
    // the 2 back.
    EXPECT_EQ(counts.shadowCasters, 2);
    EXPECT_LT(Brightness(Seen({2, 0, 0})), Brightness(Seen({-2, 0, 0})) - 0.1f);
    // Right below the cube the floor is lit, because the light arrives at a slant. A shadow that
    // fell straight down would fail here.
    EXPECT_NEAR(Brightness(Seen({0, 0, 0})), Brightness(Seen({-2, 0, 0})), 0.05f);
    Draw();
    EXPECT_EQ(counts.shadowCasters, 0);
    // Going round a still scene draws no shadow either.
    Look({9, 7, 0}, {});
    Draw();
    EXPECT_EQ(counts.shadowCasters, 0);
    Look({0, 7, -9}, {});
  }
  Slot<Quality>().SetLevel(0);
  // Parallel light reaches both points of the floor alike, so the narrow tolerance below measures
  // the missing shadow and not a spot's uneven light.
  stage.lights[0].type = LightType::Directional;
  Draw();
  EXPECT_NEAR(Brightness(Seen({2, 0, 0})), Brightness(Seen({-2, 0, 0})), 0.03f);
}

TEST_F(Drawing, AKeptShadowFollowsEachChangeOfItsCastersAndItsLight) {
  // The floor casts too, and is so wide that a box moving on it leaves the area that the map covers as it was.
  Add(Primitive::Plane, Painted(kWhite));
  // A mesh of this test's own, since `SetData` rewrites it below and the mesh that `PrimitiveMesh`
  // hands out has to stay a cube.
  const Ref<Mesh> shape = MakeAsset<Mesh>(PrimitiveMesh(Primitive::Cube)->Data());
  Add(shape, Painted(kRed), Compose({0, 1, 0}, {}, Vec3(1)));
  Add(Primitive::Sphere, Painted(kBlue), {-2, 1, 2});
  Look({0, 7, -9}, {});
  stage.lights = {{LightType::Directional, {}, Normalized(Vec3(1, -1, 0.3f)), Vec3(1), 60, 100, LightShadows::Hard}};
  Draw();
  // An item stores its bounds beside its matrix, so whoever moves it must update both. With the
  // matrix alone, the bounds would still tell of the old place.
  const auto place = [&](DrawItem& item, const Mat4& model) {
    item.model = model;
    item.bounds = item.mesh->LocalBounds().Transformed(model);
  };
  // The order counts. Item 1 is the box and the sphere comes last, which is what `pop_back` takes.
  // The box gets its new mesh while it still casts; after casting is off, the change would show on
  // the box itself but no longer in a shadow.
  const Change changes[] = {
      {"a caster moved", [&] { place(stage.items[1], Compose({1, 1, -1}, {}, Vec3(1))); }},
      {"a caster turned", [&] { place(stage.items[1], Compose({1, 1, -1}, FromEuler({0, 30, 0}), Vec3(1))); }},
      {"a caster's mesh", [&] { shape->SetData(PrimitiveMesh(Primitive::Sphere)->Data()); }},
      {"a caster that no longer casts", [&] { stage.items[1].castShadows = ShadowCasting::Off; }},
      {"a caster taken away", [&] { stage.items.pop_back(); }},
      {"the light turned", [&] { stage.lights[0].direction = Normalized(Vec3(-1, -1, 0.3f)); }},
  };
  ExpectEachShownAsIfDrawnFromNothing(changes);
}

TEST_F(Drawing, TheShadowOfASkinnedCasterFollowsItsPose) {
  Add(Primitive::Plane, Painted(kWhite));
  MeshData cube = PrimitiveMesh(Primitive::Cube)->Data();
  // Each vertex follows joint 0 with its full weight, and the bind pose and the item's matrix are
  // both the identity. The cube's place is thus given by `pose[0]` alone.
  cube.joints.assign(cube.positions.size(), Vec4(0));
  cube.jointWeights.assign(cube.positions.size(), Vec4(1, 0, 0, 0));
  cube.bindPoses = {Mat4(1)};
  std::vector<Mat4> pose{Compose({-2, 2, 0}, {}, Vec3(1))};
  // The write to `pose[0]` further down is expected to show without assigning `joints` again, so
  // the item refers to this vector. It must outlive the drawing and keep its storage.
  Add(MakeAsset<Mesh>(cube), Painted(kRed), Mat4(1)).joints = pose;
  Look({0, 7, -9}, {});
  stage.lights = {{LightType::Spot, {0, 10, 0}, {0, -1, 0}, Vec3(2), 60, 100, LightShadows::Hard}};
  Draw();
  // The lamp hangs at height 10 and the cube at (-2, 2, 0), so the line through the cube's centre
  // meets the floor at x = -2 * 10 / 8 = -2.5. The point at -2.4 is in shadow and its mirror image
  // at 2.4 is lit.
  EXPECT_LT(Brightness(Seen({-2.4f, 0, 0})), Brightness(Seen({2.4f, 0, 0})) - 0.1f);
  // The same object, the same mesh: only the joint has moved.
  pose[0] = Compose({2, 2, 0}, {}, Vec3(1));
  Draw();
  EXPECT_EQ(counts.shadowCasters, 2);
  EXPECT_LT(Brightness(Seen({2.4f, 0, 0})), Brightness(Seen({-2.4f, 0, 0})) - 0.1f);
}

TEST_F(Drawing, TheShadowOfACutOutCasterFollowsHowItsPictureIsRead) {
  // A thin slab, opaque on the left of its picture and cut away on the right, which it shows twice across.
  Bitmap halves(2, 1, {255, 255, 255, 255});
  halves.At(1, 0).a = 0;
  const Ref<Texture> pattern = MakeAsset<Texture>(halves, false);
  pattern->filterMode = FilterMode::Point;
  const Ref<Material> cutOut = Painted(kRed);
  cutOut->SetMode(SurfaceMode::Cutout);
  cutOut->SetFloat("_Cutoff", 0.3f);
  cutOut->SetMainTexture(pattern);
  // Tiling twice takes the texture coordinates past 1, which is what makes the wrap mode matter in
  // the changes below.
  cutOut->SetVector("_MainTex_ST", {2, 1, 0, 0});
  Add(Primitive::Plane, Painted(kWhite));
  Add(MakeAsset<Mesh>(PrimitiveMesh(Primitive::Cube)->Data()), cutOut, Compose({0, 2, 0}, {}, {4, 0.05f, 4}));
  Look({0, 7, -9}, {});
  stage.lights = {{LightType::Spot, {0, 10, 0}, {0, -1, 0}, Vec3(2), 60, 100, LightShadows::Hard}};
  Draw();
  // Filtering has to turn bilinear before the threshold changes: with point filtering alpha is
  // either 0 or 1, and 0.3 and 0.7 cut alike. The opaque pixels come last, because after them
  // nothing is cut away and the other settings would no longer show.
  const Change changes[] = {
      {"wrapping", [&] { pattern->wrapMode = WrapMode::Clamp; }},
      {"mirroring", [&] { pattern->wrapMode = WrapMode::Mirror; }},
      {"filtering", [&] { pattern->filterMode = FilterMode::Bilinear; }},
      {"tiling", [&] { cutOut->SetVector("_MainTex_ST", {3, 1, 0, 0}); }},
      {"threshold", [&] { cutOut->SetFloat("_Cutoff", 0.7f); }},
      {"pixels", [&] { pattern->SetPixels(Bitmap(2, 1, {255, 255, 255, 255})); }},
  };
  ExpectEachShownAsIfDrawnFromNothing(changes);
}

TEST_F(Drawing, AtTheLowestQualityAPlainSurfaceLitAtItsVerticesLooksAsIfLitAtItsPixels) {
  // There a material without maps is lit at its vertices; a white map changes nothing but lights it at every pixel.
  Slot<Quality>().SetLevel(0);
  struct Case {
    const char* name;
    Primitive shape;
    Vec3 eye;
    CullMode cull;
    SurfaceMode mode;
  };
  for (const Case& seen :
       {Case{"a glossy sphere", Primitive::Sphere, {0, 0, -3}, CullMode::Back, SurfaceMode::Opaque},
        {"the back of a two-sided quad", Primitive::Quad, {0, 0, 2.5f}, CullMode::Off, SurfaceMode::Opaque},
        {"a quad whose front is culled", Primitive::Quad, {0, 0, 2.5f}, CullMode::Front, SurfaceMode::Opaque},
        {"a faded sphere", Primitive::Sphere, {0, 0, -3}, CullMode::Back, SurfaceMode::Fade}}) {
    stage.items.clear();
    view.background = kBlue;
    // The alpha of 0.5 is there for the faded case, where the blue background shows through and
    // both ways of lighting must blend alike.
    const Ref<Material> material = Painted(Color(0.9f, 0.5f, 0.2f, 0.5f));
    material->SetFloat("_Glossiness", 0.7f);
    material->SetFloat("_Cull", static_cast<float>(seen.cull));
    material->SetMode(seen.mode);
    Add(seen.shape, material);
    Look(seen.eye, {});
    // Lighting the side that is seen, from above and to the right.
    stage.lights = {{.direction = Normalized(Vec3(-0.5f, -0.6f, 0) - Normalized(seen.eye)), .color = Vec3(1.5f)}};
    const Bitmap atVertices = Draw();
    material->SetMainTexture(Texture::White());
    const Bitmap atPixels = Draw();
    for (const Vec2& point : {Vec2(64, 64), Vec2(72, 76), Vec2(54, 52)}) {
      EXPECT_TRUE(Looks(ColorAt(atVertices, point), ColorAt(atPixels, point), 0.06f))
          << seen.name << " at " << point.x << ", " << point.y;
    }
    // If nothing were drawn, both pictures would be plain background and agree at all points. This
    // makes sure that the shape is there, which matters most for the quads seen from behind.
    EXPECT_FALSE(Looks(ColorAt(atVertices, {64, 64}), kBlue, 0.2f)) << seen.name;
  }
}

TEST_F(Drawing, AFinishGivenByValuesLooksTheSameAsAMapThatSaysTheSame) {
  // Values that a program can build in (a plain metal or dielectric, a gloss at or above a half, full roughness) take
  // a shorter program than a map that says the same.
  Look({0, 0, -3}, {});
  stage.lights = {{.direction = Normalized(Vec3(-0.5f, -0.6f, 1)), .color = Vec3(1.5f)}};
  // Pairs of metallic and glossiness. 0.5 is the lowest gloss that counts as at or above a half,
  // while 0.3 falls between that and full roughness.
  for (const auto& [metallic, glossiness] :
       {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.7f}, {1.0f, 0.5f}, {1.0f, 0.3f}}) {
    stage.items.clear();
    const Ref<Material> material = Painted(Color(0.9f, 0.5f, 0.2f));
    material->SetFloat("_Glossiness", glossiness);
    material->SetFloat("_Metallic", metallic);
    Add(Primitive::Sphere, material);
    const Bitmap byValue = Draw();
    GLint programs[2] = {};
    // Asked right after the picture, while the program that drew the sphere is still current.
    // Using another program before the query would make the comparison below meaningless.
    glGetIntegerv(GL_CURRENT_PROGRAM, &programs[0]);
    material->SetTexture("_MetallicRoughnessMap", Texture::White());  // Its roughness and metal are 1 times the values.
    const Bitmap byMap = Draw();
    glGetIntegerv(GL_CURRENT_PROGRAM, &programs[1]);
    // Equal colours prove something only if two different programs made them. Were the shortcut
    // not taken, the colour check would compare a program with itself.
    EXPECT_NE(programs[0], programs[1]) << metallic << ", " << glossiness;
    for (const Vec2& point : {Vec2(64, 64), Vec2(44, 80), Vec2(82, 50), Vec2(64, 28)}) {
      EXPECT_TRUE(Looks(ColorAt(byValue, point), ColorAt(byMap, point), 0.01f))
          << "metallic " << metallic << ", glossiness " << glossiness << " at " << point.x << ", " << point.y;
    }
  }
}

// Draws nothing: it looks into the text that `FinishDefines` makes from a material. All the maps
// are the same white texture, so it is the presence of a map that decides and not what it says.
// Metalness must make no difference, which is why both values are tried.
TEST_F(Drawing, OnlyTheRoughestFinishGivenByValueAndLeftUnbumpedIsLitAtItsVertices) {
  struct Case {
    const char* name;
    float glossiness;
    const char* map;
    bool atVertices;
  };
  for (const Case& finish : {Case{"the roughest paint", 0, nullptr, true},
                             {"a little gloss", 0.3f, nullptr, false},
                             {"a glossy paint", 0.7f, nullptr, false},
                             {"a roughness map", 0, "_MetallicRoughnessMap", false},
                             {"a normal map", 0, "_BumpMap", false},
                             {"a detail normal map", 0, "_DetailNormalMap", false}}) {
    for (const float metallic : {0.0f, 1.0f}) {
      const Ref<Material> material = Painted(kRed);
      material->SetFloat("_Glossiness", finish.glossiness);
      material->SetFloat("_Metallic", metallic);
      if (finish.map) material->SetTexture(finish.map, Texture::White());
      // The line end is part of the search, so a longer name that begins the same way does not
      // count as a match.
      EXPECT_EQ(FinishDefines(*material).find("#define BROAD_LIGHT\n") != std::string::npos, finish.atVertices)
          << finish.name << ", metallic " << metallic;
    }
  }
}

TEST_F(Drawing, BothSidesOfTheRoughestFinishGivenByValueLookTheSameAsAMapThatSaysTheSame) {
  // Lit at its vertices for the front, the back takes the ambient light and the key light of the opposite normal. The
  // normals of the quad's corners lean some 23 degrees outwards, as those of a coarse mesh of a round shape do, so that
  // between them the pixels' normals are shorter than the corners'.
  MeshData bulge = PrimitiveMesh(Primitive::Quad)->Data();
  // The corners lie at 0.5 from the middle along x and y, so each normal gains 0.3 in both
  // directions. That is a sideways length of about 0.42 against 1 straight out, which gives the 23
  // degrees.
  for (std::size_t i = 0; i < bulge.normals.size(); ++i) {
    bulge.normals[i] = Normalized(bulge.normals[i] + Vec3(bulge.positions[i].x, bulge.positions[i].y, 0) * 0.6f);
  }
  const Ref<Mesh> mesh = MakeAsset<Mesh>(std::move(bulge));
  Lighting& lighting = Slot<Lighting>();
  // Light from a sky can differ with the direction of the normal, so a back lit with the front's
  // normal has a chance to show. One flat ambient colour would hide that mistake.
  lighting.ambientSource = AmbientSource::Sky;
  lighting.sky = MakeAsset<Material>("Sky");
  // Builds the scene anew with a fresh material, so a map set for one picture cannot linger into
  // the next. Culling is off because half of the pictures look at the quad's back.
  const auto drawn = [&](bool byMap) {
    stage.items.clear();
    const Ref<Material> material = Painted(Color(0.9f, 0.5f, 0.2f));
    material->SetFloat("_Glossiness", 0);
    material->SetFloat("_Metallic", 0);
    material->SetFloat("_Cull", static_cast<float>(CullMode::Off));
    if (byMap) material->SetTexture("_MetallicRoughnessMap", Texture::White());
    Add(mesh, material, Mat4(1));
    return Draw();
  };
  for (const Vec3& eye : {Vec3(0, 0, -2.5f), Vec3(0, 0, 2.5f)}) {
    // With the eye at z = -2.5 and side 1 the light travels towards +z and strikes the face that
    // is seen. Side -1 turns it towards the eye, so it strikes the hidden face. Together with the
    // two eyes this covers front and back, each lit and unlit.
    for (const float side : {1.0f, -1.0f}) {
      Look(eye, {});
      stage.lights = {{.direction = Normalized(Vec3(-0.5f, -0.6f, 0) - side * Normalized(eye)), .color = Vec3(1.5f)}};
      const Bitmap byValue = drawn(false);
      const Bitmap byMap = drawn(true);
      for (const Vec2& point : {Vec2(64, 64), Vec2(44, 80), Vec2(82, 50)}) {
        EXPECT_TRUE(Looks(ColorAt(byValue, point), ColorAt(byMap, point), 0.01f))
            << "seen from z " << eye.z << ", lit from the " << (side > 0 ? "eye's" : "other") << " side at " << point.x
            << ", " << point.y;
      }
    }
  }
}

TEST_F(Drawing, AClearcoatOverTheRoughestFinishGivenByValueReflectsAsSharplyAsOverAMapThatSaysTheSame) {
  // The shortcut for paint as rough as can be leaves the coat, which has a roughness of its own, as it is.
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Sky;
  lighting.sky = MakeAsset<Material>("Sky");
  Look({0, 0, -3}, {});
  stage.lights = {{.direction = Normalized(Vec3(-0.5f, -0.6f, 1)), .color = Vec3(1.5f)}};
  const Ref<Material> material = Painted(Color(0.7f, 0.2f, 0.1f));
  material->SetKeyword("_CLEARCOAT", true);
  material->SetFloat("_Clearcoat", 1);
  material->SetFloat("_ClearcoatRoughness", 0.05f);
  // The paint below is fully rough and not metallic, which is what earns the shortcut, while the
  // coat at 0.05 is nearly a mirror. If the shortcut's roughness reached the coat, its highlight
  // would blur and differ from the picture with the map.
  material->SetFloat("_Glossiness", 0);
  material->SetFloat("_Metallic", 0);
  Add(Primitive::Sphere, material);
  const Bitmap byValue = Draw();
  material->SetTexture("_MetallicRoughnessMap", Texture::White());
  const Bitmap byMap = Draw();
  for (const Vec2& point : {Vec2(64, 64), Vec2(44, 80), Vec2(82, 50), Vec2(64, 100), Vec2(64, 28)}) {
    EXPECT_TRUE(Looks(ColorAt(byValue, point), ColorAt(byMap, point), 0.01f)) << point.x << ", " << point.y;
  }
}

TEST_F(Drawing, WhatOthersHideIsLeftOutUntilItComesIntoSightAndThenDrawnInTheFrameAfter) {
  view.viewer = 1;  // Drawn frame after frame, into one target.
  Add(Primitive::Cube, Painted(kWhite), {0, 0, -2}, 2);
  Add(Primitive::Cube, Painted(kRed), {0, 0, 1}, 0.5f);
  RenderTexture target(Int2(64));
  // Answers about what is hidden carry over between frames of the same viewer and target, so
  // `Draw` will not do here. `counts` and `picture` are filled in by hand so that `Seen` works on
  // these frames too.
  const auto frame = [&] {
    counts = DrawStage(stage, view, target);
    picture = target.ReadPixels();
  };
  // The first frame has no answers to go by yet and draws both cubes. It takes some further frames
  // until the hidden one is left out, hence the loops below.
  frame();
  EXPECT_EQ(counts.items, 2);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(counts.items, 1);
  EXPECT_FALSE(AnyLeftOutItemRevealed());
  const Bitmap occluded = picture;
  Draw(Int2(64));  // Another target draws everything.
  EXPECT_EQ(counts.items, 2);
  for (const Vec2& point : {Vec2(32, 32), Vec2(5, 5), Vec2(60, 40)}) {
    EXPECT_TRUE(Looks(ColorAt(occluded, point), ColorAt(picture, point), 0.004f)) << point.x << ", " << point.y;
  }

  // The eye jumps round to the other side, where the cube is in front: it shows in the first frame there.
  Look({0, 0, 5}, {});
  // What was learnt from the old side must not be used after such a jump. From z = 5 the red cube
  // stands before the wall, and leaving it out for even one frame would show as a gap.
  frame();
  EXPECT_EQ(counts.items, 2);
  EXPECT_TRUE(Looks(Seen({0, 0, 1}), kRed, 0.5f));
  Look({0, 0, -5}, {});
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(counts.items, 1);

  // The wall moves aside: the frame that finds the cube in sight still leaves it out, and says so.
  stage.items[0].model = Compose({1.8f, 0, -2}, {}, Vec3(2));
  stage.items[0].bounds = stage.items[0].mesh->LocalBounds().Transformed(stage.items[0].model);
  frame();
  EXPECT_EQ(counts.items, 1);
  // The answer comes too late for this frame's picture, so the flag tells that another frame is
  // due. The frame after it draws the cube and clears the flag.
  EXPECT_TRUE(AnyLeftOutItemRevealed());
  frame();
  EXPECT_EQ(counts.items, 2);
  EXPECT_FALSE(AnyLeftOutItemRevealed());
  EXPECT_TRUE(Looks(Seen({0, 0, 1}), kRed, 0.5f));

  // Each part of a mesh has a box of its own: the part behind a wall is left out while the one beside it shows.
  stage.items.clear();
  Add(Primitive::Cube, Painted(kWhite), {0, 0, -2}, 1);
  MeshData parts = PrimitiveMesh(Primitive::Cube)->Data();
  const auto count = static_cast<std::uint32_t>(parts.positions.size());
  // Makes a second part out of the first: the same triangles, with indices shifted by `count` to
  // point at the vertices appended below. The reference holds as long as `subMeshes` does not grow
  // again.
  std::vector<std::uint32_t>& beside = parts.subMeshes.emplace_back(parts.subMeshes[0]);
  for (std::uint32_t& index : beside) index += count;
  // `count` was taken before anything was appended. Testing against the growing size instead would
  // never end.
  for (std::uint32_t i = 0; i < count; ++i) parts.positions.push_back(parts.positions[i] + Vec3(3.2f, 0, 0));
  const auto twice = [](auto& list) {
    // Copied first, because a vector must not be given a range of its own elements to insert. A
    // list that is empty stays empty, and the others keep one entry for each vertex.
    const auto copy = list;
    list.insert(list.end(), copy.begin(), copy.end());
  };
  twice(parts.normals), twice(parts.tangents), twice(parts.uv), twice(parts.uv2), twice(parts.colors);
  const Ref<Mesh> twoParts = MakeAsset<Mesh>(parts);
  // The last argument picks the part of the mesh. Scaled by a half, the second part sits at x =
  // 1.6 and spans 1.35 to 1.85. The wall's front face, 2.5 from the eye, hides what lies within
  // about 0.5 * 6 / 2.5 = 1.2 at z = 1, so part 0 is hidden and part 1 is seen.
  Add(twoParts, Painted(kRed), Compose({0, 0, 1}, {}, Vec3(0.5f)), 0);
  Add(twoParts, Painted(kRed), Compose({0, 0, 1}, {}, Vec3(0.5f)), 1);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(counts.items, 2);
  EXPECT_TRUE(Looks(Seen({1.6f, 0, 1}), kRed, 0.5f));

  // A room round the eye hides its own box, which lies just outside its walls; it is drawn all the same.
  stage.items.clear();
  const Ref<Material> walls = Painted(kGreen);
  // The eye sits at the room's centre and sees the walls from within, which culling of back faces
  // would remove.
  walls->SetFloat("_Cull", static_cast<float>(CullMode::Off));
  Add(Primitive::Cube, walls, {0, 0, -5}, 10);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(counts.items, 1);
  EXPECT_TRUE(Looks(ColorAt(picture, {32, 32}), kGreen, 0.5f));
}

TEST_F(Drawing, ThousandsOfTinySimplePartsAreDrawnWithoutTestsWhileLargerOrFinerOnesBehindAWallAreLeftOut) {
  view.viewer = 1;
  Add(Primitive::Cube, Painted(kWhite), {0, 0, -2}, 2);
  // Behind the wall: a part as fine as a sphere and one large on the screen, both worth a test, and the screws of a
  // machine, which are not.
  Add(Primitive::Sphere, Painted(kRed), {0.3f, 0, 1}, 0.01f);
  Add(Primitive::Cube, Painted(kRed), {0, 0, 1}, 0.5f);
  constexpr int kScrews = 1000;
  // A grid of 40 columns and 25 rows, from -0.5 to just under 0.5 both ways. All of it lies behind
  // the wall, so drawing the screws changes no pixel.
  for (int i = 0; i < kScrews; ++i) {
    Add(Primitive::Cube, Painted(kBlue),
        {static_cast<float>(i % 40) / 40 - 0.5f, static_cast<float>(i / 40) / 25 - 0.5f, 1}, 0.01f);
  }
  RenderTexture target(Int2(64));
  int mostTested = 0;
  for (int i = 0; i < 8; ++i) {
    counts = DrawStage(stage, view, target);
    picture = target.ReadPixels();  // As a shown frame, which has the answers in by the next.
    // The first two frames are passed over, since their numbers come from before the answers have
    // settled.
    if (i >= 2) mostTested = std::max(mostTested, counts.boxesTested);
  }
  EXPECT_EQ(counts.items, 1 + kScrews);
  // The two left out every frame, and the wall in its turn.
  EXPECT_LE(mostTested, 3);
  // Fewer than two would mean that a part left out is no longer tested, and then it could not come
  // back into sight.
  EXPECT_GE(mostTested, 2);
  const Bitmap occluded = picture;
  Draw(Int2(64));  // Another target draws everything.
  EXPECT_EQ(counts.items, 3 + kScrews);
  // The exact match shows that both the two parts left out and the thousand drawn for nothing are
  // fully hidden.
  EXPECT_TRUE(std::ranges::equal(occluded.Pixels(), picture.Pixels()));
}

TEST_F(Drawing, AfterWhatDrawingKeepsIsForgottenTheNextPictureIsMadeFromNothing) {
  view.viewer = 1;
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Sky;
  lighting.sky = MakeAsset<Material>("Sky");
  Add(Primitive::Cube, Painted(kWhite), {0, 0, -2}, 2);
  Add(Primitive::Cube, Painted(kRed), {0, 0, 1}, 0.5f);
  stage.lights = {{LightType::Directional, {}, Normalized(Vec3(1, -1, 1)), Vec3(1), 10, 30, LightShadows::Hard}};
  RenderTexture target(Int2(64));
  const auto frame = [&] {
    counts = DrawStage(stage, view, target);
    picture = target.ReadPixels();
  };
  // Lets the kept state settle: the red cube is left out as hidden, and the shadow map is reused
  // without drawing a caster.
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(counts.items, 1);
  EXPECT_EQ(counts.shadowCasters, 0);
  const std::uint64_t sky = CurrentEnvironment().cube.Id();

  ForgetDrawingCaches();
  frame();
  // With the answers gone the hidden cube is drawn again, both cubes go into a new shadow map, and
  // the sky's light is a texture with a new id.
  EXPECT_EQ(counts.items, 2);
  EXPECT_EQ(counts.shadowCasters, 2);
  EXPECT_NE(CurrentEnvironment().cube.Id(), sky);
}

TEST_F(Drawing, OnlyAtTheLowestQualityDoesASurfaceDrawnOnBothSidesTakeAProgramOfItsOwn) {
  const Ref<Material> oneSided = Painted(kRed), twoSided = Painted(kRed);
  twoSided->SetFloat("_Cull", static_cast<float>(CullMode::Off));
  RenderTexture target(Int2(8));
  for (const auto& [level, isShared] : {std::pair{Quality::kDefaultLevel, true}, {0, false}}) {
    Slot<Quality>().SetLevel(level);
    // What the stage adds at that quality.
    const std::string_view defines = Slot<Quality>().Current().basicShading ? "#define BASIC_SHADING\n" : "";
    Painter painter(target);
    GLint programs[2] = {};
    for (int i = 0; i < 2; ++i) {
      // `Use` makes the material's program current, so the query right after it tells which one
      // was chosen, without anything being drawn.
      painter.Use(i == 0 ? *oneSided : *twoSided, {.defines = defines});
      glGetIntegerv(GL_CURRENT_PROGRAM, &programs[i]);
    }
    // 0 means that no program is in use. Two failures would both give 0 and pass for a shared
    // program.
    EXPECT_NE(programs[0], 0) << level;
    EXPECT_EQ(programs[0] == programs[1], isShared) << level;
  }
}

TEST_F(Drawing, ShadowsAreDrawnOnlyForWhatIsWithinTheirReachOfTheEye) {
  Add(Primitive::Plane, Painted(kWhite));
  Add(Primitive::Cube, Painted(kRed), {0, 2, 0});
  Look({0, 7, -9}, {});
  stage.lights = {{.direction = Normalized(Vec3(1, -1, 0)), .shadows = LightShadows::Hard}};
  // The nearest point of the plane is 8 away.
  Slot<Quality>().shadowDistance = 7;
  Draw();
  EXPECT_EQ(counts.shadowCasters, 0);
  EXPECT_NEAR(Brightness(Seen({2, 0, 0})), Brightness(Seen({-2, 0, 0})), 0.03f);
  Slot<Quality>().shadowDistance = 60;
  Draw();
  EXPECT_EQ(counts.shadowCasters, 2);
  EXPECT_LT(Brightness(Seen({2, 0, 0})), Brightness(Seen({-2, 0, 0})) - 0.1f);
}

TEST_F(Drawing, AShadowReceiverShowsOnlyTheShadowOnIt) {
  view.background = {0.93f, 0.94f, 0.96f};
  // A floor 10 wide whose last tenth on each side fades out; the cube's shadow falls across its edge at x = 5.
  const Ref<Material> receiver = Painted(kBlack.WithAlpha(0.6f), "Shadow receiver");
  // A tenth of 10 is 1, so the fade runs from x = 4 to the edge at 5. The cube's shadow covers x =
  // 3.5 to 5.5, so of the two points probed in it, 3.8 has the full shadow and 4.85 is mostly
  // faded.
  receiver->SetFloat("_EdgeFade", 0.1f);
  Add(Primitive::Plane, receiver).castShadows = ShadowCasting::Off;
  Add(Primitive::Cube, Painted(kRed), {2.5f, 2, 0});
  stage.lights = {{.direction = Normalized(Vec3(1, -1, 0)), .shadows = LightShadows::Hard}};
  Look({2, 12, -12}, {2, 0, 0});
  Draw();
  const float background = Brightness(view.background);
  // Where no shadow falls, the receiver must leave the background as it is, though its paint is
  // black with an alpha of 0.6.
  EXPECT_NEAR(Brightness(Seen({-2, 0, 0})), background, 0.01f);
  EXPECT_NEAR(Brightness(Seen({0, 0, 3})), background, 0.01f);
  const float shadowed = Brightness(Seen({3.8f, 0, 0}));
  EXPECT_LT(shadowed, background - 0.2f);
  EXPECT_GT(Brightness(Seen({4.85f, 0, 0})), shadowed + 0.15f);
  // Without a shadow map it shows nothing.
  Slot<Quality>().SetLevel(0);
  Draw();
  EXPECT_NEAR(Brightness(Seen({3.8f, 0, 0})), background, 0.01f);
}

TEST_F(Drawing, AMarkingColourCoversTheSurfaceAsFarAsItsAlphaSays) {
  const Ref<Material> marked = Painted(kRed.WithAlpha(0));
  marked->SetKeyword("COLOR_MARKING", true);
  marked->SetColor("_UnmarkedColor", kGreen);
  Add(Primitive::Quad, marked);
  // Alpha here mixes two colours and does not make the surface transparent: 0 gives the unmarked
  // green, 1 the main red, and the black behind stays covered.
  for (const auto& [alpha, seen] : {std::pair{0.0f, kGreen}, {1.0f, kRed}}) {
    marked->SetMainColor(kRed.WithAlpha(alpha));
    Draw();
    EXPECT_TRUE(Looks(Seen({}), seen, 0.3f)) << alpha;
  }
}

TEST_F(Drawing, BlendingFollowsTheFactorsAndTheLargerOfTwoConcentricObjectsDrawsFirst) {
  view.background = kBlue;
  const Ref<Material> faded = Painted(kRed.WithAlpha(0.5f), "Unlit");
  Add(Primitive::Quad, faded);
  // Writing the number of a mode alone leaves the surface opaque, so red is seen at full strength.
  // `SetMode` is what brings in the blending: half red over blue gives (0.5, 0, 0.5).
  faded->SetFloat("_Mode", 2);
  Draw();
  EXPECT_TRUE(Looks(Seen({}), kRed));
  faded->SetMode(SurfaceMode::Fade);
  Draw();
  EXPECT_TRUE(Looks(Seen({}), {0.5f, 0, 0.5f}));
  // Added last but larger, so it is drawn first: green covers the blue, and half red over it gives
  // (0.5, 0.5, 0). In the order of adding, the opaque green would end on top and hide the red.
  Add(Primitive::Quad, Painted(kGreen, "Unlit/Transparent"), {}, 2);
  Draw();
  EXPECT_TRUE(Looks(Seen({}), {0.5f, 0.5f, 0}));
}

TEST_F(Drawing, ATargetReadsBackAndIsSampledTheRightWayUp) {
  Add(Primitive::Quad, Painted(kRed, "Unlit"), {1, 1, 0});
  const Ref<RenderTexture> sampled = MakeAsset<RenderTexture>(Int2(64), 4);
  DrawStage(stage, view, *sampled);
  RenderTexture copy(Int2(64));
  Blit(sampled, copy);
  // The first bitmap went through sampling and the second was read back directly, so a flip in
  // either way shows. The quad is up and to the right of the middle; turned over, it would land in
  // the half with y below 32, which must be wholly black.
  for (const Bitmap& pixels : {copy.ReadPixels(), sampled->ReadPixels()}) {
    EXPECT_TRUE(Looks(ColorAt(pixels, {50, 50}), kRed));
    EXPECT_EQ(Coverage(pixels, {0, 0, 64, 32}, kBlack), 1);
    EXPECT_EQ(Coverage(pixels, {0, 0, 32, 64}, kBlack), 1);
  }
}

TEST_F(Drawing, APictureWiderThanTheDeviceTakesIsDrawnAtTheMostItTakesAndSaysSo) {
  CapturedLog log;
  GLint most = 0;
  // The query below needs a current GL context, so a tiny target is put to use first. Without an
  // answer `most` stays 0, and the assertion stops the test before a picture is sized by it.
  RenderTexture(Int2(1)).ReadPixels();
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  ASSERT_GT(most, 0);
  // Red on the left half, blue on the right.
  Bitmap wide(most + 2, 2, {255, 0, 0, 255});
  wide.Paste(Bitmap(most / 2 + 1, 2, {0, 0, 255, 255}), most / 2 + 1, 0);
  const Ref<Material> shown = Painted(kWhite, "Unlit");
  shown->SetMainTexture(Texture::FromFile(EncodePng(wide), "wide"));
  Add(Primitive::Quad, shown, {}, 2);
  Draw();
  EXPECT_TRUE(Looks(Seen({-0.5f, 0, 0}), kRed));
  EXPECT_TRUE(Looks(Seen({0.5f, 0, 0}), kBlue));
  EXPECT_TRUE(log.Contains(fmt::format("wide: a picture of {} x 2 is drawn at {} x 2", most + 2, most))) << log.Text();
}

TEST_F(Drawing, WhatIsOutOfViewIsSkippedAndEqualMaterialsDrawTogether) {
  const Ref<Material> materials[] = {Painted(kRed), Painted(kGreen)};
  // Six cubes in a row away from the eye, their two materials alternating. Drawn in the order of
  // adding they would take six changes; grouped by material they take two. The two cubes added
  // after them, behind the eye and far to the side, must not count.
  for (int i = 0; i < 6; ++i) Add(Primitive::Cube, materials[i % 2], {0, 0, i});
  Add(Primitive::Cube, materials[0], {0, 0, -9});
  Add(Primitive::Cube, materials[0], {9, 0, 0});
  Draw();
  EXPECT_EQ(counts.items, 6);
  EXPECT_EQ(counts.materialChanges, 2);
  EXPECT_GT(Seen({}).r, 0.7f) << "with no light at all a model is still well lit";
}

TEST_F(Drawing, MaterialsAlikeInEveryFieldDrawTogetherWithOneChangeAsOneMaterialWould) {
  // As a design tool exports them, one for each part.
  for (int i = 0; i < 40; ++i)
    Add(Primitive::Cube, Painted(i % 2 ? kRed : kGreen),
        Vec3(i % 8 - 3.5f, i / 8 - 2.0f, 0) * 0.3f + Vec3(0, 0, i * 0.2f), 0.2f);
  const Bitmap apart = Draw();
  EXPECT_EQ(counts.items, 40);
  EXPECT_EQ(counts.materialChanges, 2);

  const Ref<Material> shared[] = {Painted(kGreen), Painted(kRed)};
  // Even items were painted green and odd ones red, and `shared` is laid out the same way, so the
  // scene looks unchanged. Items hold plain pointers, so these references must stay alive while
  // the stage is drawn.
  for (int i = 0; i < 40; ++i) stage.items[i].material = shared[i % 2].Get();
  Draw();
  EXPECT_EQ(counts.materialChanges, 2);
  EXPECT_TRUE(std::ranges::equal(apart.Pixels(), picture.Pixels()));

  // One value apart is another material.
  const Ref<Material> rougher = Painted(kRed);
  rougher->SetFloat("_Glossiness", 0.1f);
  // Item 1 is one of the red ones. The groups are now green, red and this one, hence three
  // changes.
  stage.items[1].material = rougher.Get();
  Draw();
  EXPECT_EQ(counts.materialChanges, 3);
}

TEST_F(Drawing, OpaqueMaterialsGoFromNearToFarByTheNearestPointOfTheirItems) {
  // Drawn over whatever is there, inside and out, so the last one drawn shows.
  const auto regardless = [](Color color) {
    const Ref<Material> material = Painted(color, "Unlit");
    material->SetFloat("_ZTest", 0);
    material->SetFloat("_Cull", 0);
    return material;
  };
  const Ref<Material> small = regardless(kGreen), slab = regardless(kRed);
  const auto place = [&](float cubeZ) {
    stage.items.clear();
    Add(Primitive::Cube, small, {0, 0, cubeZ});
    // From z = 0 to 8: its nearest point is nearer than the cube's below, though its centre is farther.
    Add(PrimitiveMesh(Primitive::Cube), slab, Compose({0, 0, 4}, {}, {1, 1, 8}));
  };
  // At z = -1 the cube's front is at -1.5, nearer than the slab's at 0, so the slab is drawn last
  // and red shows. At z = 1 the cube starts at 0.5, so the slab goes first and green shows.
  // Sorting by centres, 1 against 4, would get the second case wrong.
  for (const auto& [cubeZ, last] : {std::pair{-1.0f, kRed}, {1.0f, kGreen}}) {
    place(cubeZ);
    Draw();
    EXPECT_TRUE(Looks(Seen({0, 0, cubeZ}), last)) << cubeZ;
  }
  // Seen from inside both, the bulkier goes first.
  Look({0, 0, 1}, {0, 0, 5});
  Draw();
  EXPECT_TRUE(Looks(Seen({0, 0, 5}), kGreen));
}

TEST_F(Drawing, LightmapsProbesPointLightsAndFogEachColourAWhiteWall) {
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Color;
  lighting.ambientColor = kBlack;
  DrawItem& wall = Add(Primitive::Quad, Painted(kWhite), {}, 3);
  // Draws first and then compares, by way of the comma operator, so each call tells of the scene
  // as it stands at that moment.
  const auto shows = [&](Color color) { return Draw(), Looks(Seen({}), color, 0.25f); };
  EXPECT_TRUE(shows(kBlack));
  stage.lights = {{.type = LightType::Point, .position = {0, 0, -1}, .color = {0.9f, 0, 0}, .baked = true}};
  EXPECT_TRUE(shows(kRed));
  lighting.lightmaps = {{MakeAsset<Texture>(Bitmap(2, 2, {0, 170, 0, 255}))}};
  // The red light is still in the stage but marked as baked. Once the wall has a lightmap that
  // light must not be added on top, or the green would turn yellowish.
  wall.lightmapIndex = 0;
  EXPECT_TRUE(shows(kGreen));
  stage.lights.clear();
  // There is one lightmap, so index 7 points at none and the wall falls back to the light probes.
  wall.lightmapIndex = 7;
  // The 27 coefficients are nine for each colour in turn, so index 18 is the first of blue. The
  // other probe is far away and has a single coefficient; it must not disturb the result.
  lighting.lightProbes = {{{0, 0, 1}, std::vector<float>(27)}, {{0, 0, 50}, {1}}};
  lighting.lightProbes[0].coefficients[18] = 0.8f;
  EXPECT_TRUE(shows(kBlue));
  lighting.fog = true;
  lighting.fogColor = kWhite;
  lighting.fogDensity = 1;
  EXPECT_TRUE(shows(kWhite));
}

TEST_F(Drawing, FogThickensWithTheDistanceFromTheCameraWhetherItsViewIsParallelOrNot) {
  UnlitWithWhiteLinearFog(0, 16);
  // Away from the origin and from the axes, so that neither the origin nor a direction passes for the camera.
  Add(Primitive::Quad, Painted(kBlack), {3, 2, 0}, 4);
  Look({3, 2, -8}, {3, 2, 0});
  const Mat4 perspective = view.projection;
  // The same eye with both kinds of projection. The wall is 8 away either way, and fog from 0 to
  // 16 gives 8 / 16 = 0.5.
  for (const Mat4& projection : {perspective, glm::orthoRH_NO(-3.0f, 3.0f, -3.0f, 3.0f, 0.1f, 50.0f)}) {
    view.projection = projection;
    Draw();
    // Eight of sixteen: halfway to the fog's colour.
    EXPECT_NEAR(Seen({3, 2, 0}).r, 0.5f, 0.03f);
    // Off the middle by 1.5 both ways, the distance is sqrt(64 + 4.5), about 8.28, which makes the
    // fog 0.517. Fog measured by depth alone would be equal at both points and fail.
    EXPECT_GT(Seen({1.5f, 0.5f, 0}).r, Seen({3, 2, 0}).r + 0.005f);
  }
}

TEST_F(Drawing, LinearFogReachesThePartOfAnItemBeyondItsStartThoughTheItemsMiddleIsNearer) {
  Lighting& lighting = UnlitWithWhiteLinearFog(10, 20);
  // From z = -4 to 6, seen from the side: its middle lies about 9.5 from the eye, its far end about 13.8.
  Add(PrimitiveMesh(Primitive::Cube), Painted(kBlack), Compose({0, 0, 1}, {}, {1, 1, 10}));
  Look({3, 0, -8}, {0, 0, 1});
  Draw();
  // This point is about 5.1 from the eye, short of the fog's start. The one below is about 13.7
  // away, where the fog is (13.7 - 10) / 10 = 0.37. Judging the item by its middle, at 9.5, would
  // have left the fog off both.
  EXPECT_EQ(Seen({0.5f, 0, -3.5f}).r, 0);
  EXPECT_GT(Seen({0.5f, 0, 5.5f}).r, 0.2f);
  // Wholly nearer than the fog's start, it is drawn as it is without fog.
  stage.items.clear();
  Add(Primitive::Cube, Painted(Color(0.3f, 0.6f, 0.9f)), {0, 0, 1});
  const Bitmap fogged = Draw();
  lighting.fog = false;
  EXPECT_TRUE(std::ranges::equal(Draw().Pixels(), fogged.Pixels()));
}

TEST_F(Drawing, TheSkyIsBehindEverythingAndLightsItFromAbove) {
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Sky;
  lighting.sky = MakeAsset<Material>("Sky");
  lighting.sky->SetColor("_SkyColor", kBlue);
  lighting.sky->SetColor("_GroundColor", kRed);
  lighting.sky->SetColor("_HorizonColor", kBlack);
  const Ref<Material> material = Painted(kWhite);
  Add(Primitive::Sphere, material, {}, 2);
  // Without metal this checks the soft light from the sky, and with metal its reflection. At (0,
  // 0.7, -0.7) the surface leans 45 degrees upwards, so a view along z is mirrored straight up
  // into the blue.
  for (const float metallic : {0, 1}) {
    material->SetFloat("_Metallic", metallic);
    Draw();
    EXPECT_GT(Seen({0, 0.7f, -0.7f}).b, Seen({0, 0.7f, -0.7f}).r + 0.2f);
    EXPECT_GT(Seen({0, -0.7f, -0.7f}).r, Seen({0, -0.7f, -0.7f}).b + 0.2f);
  }
  // The sphere has a radius of 1, so this point lies above it and shows the sky itself.
  EXPECT_GT(Seen({0, 1.7f, 0}).b, 0.5f);
}

TEST_F(Drawing, TheLightOfTheSkyIsMadeOnceWhileTheEyeMovesAndAgainWhenTheSkyChanges) {
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Sky;
  lighting.sky = MakeAsset<Material>("Sky");
  lighting.sky->SetColor("_SkyColor", kBlue);
  Add(Primitive::Sphere, Painted(kWhite), {}, 2);
  Draw();
  // Holding the texture keeps it alive, so a newly made one is a different object beside it and
  // the ids can be compared.
  const Ref<Texture> made = CurrentEnvironment().cube;
  for (const Vec3& eye : {Vec3(5, 1, 0), Vec3(0, 3, 4), Vec3(0, 0, -5)}) {
    Look(eye, {});
    Draw();
    EXPECT_EQ(CurrentEnvironment().cube.Id(), made.Id()) << "the eye at " << eye.x << ", " << eye.y << ", " << eye.z;
  }
  const float blue = Seen({0, 0.7f, -0.7f}).b;
  // The material stays the same object and only a value in it changes. That has to be enough for
  // the light to be made again.
  lighting.sky->SetColor("_SkyColor", kGreen);
  Draw();
  EXPECT_NE(CurrentEnvironment().cube.Id(), made.Id());
  EXPECT_LT(Seen({0, 0.7f, -0.7f}).b, blue - 0.1f);
}

TEST_F(Drawing, ASkyShowingAPictureThatIsDrawnOnLightsWithWhatWasDrawnLast) {
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Sky;
  lighting.sky = MakeAsset<Material>("Sky");
  const Ref<RenderTexture> picture = MakeAsset<RenderTexture>(Int2(8, 4));
  lighting.sky->SetMainTexture(picture);
  Add(Primitive::Sphere, Painted(kWhite), {}, 2);
  for (const Color& drawn : {kBlue, kRed, kGreen}) {
    // Clearing changes the pixels but no setting of the sky's material or of the texture object,
    // so the change must be noticed from the drawing itself.
    Painter(*picture).Clear(drawn);
    Draw();
    const Color seen = Seen({0, 0.7f, -0.7f});
    // The product with a pure colour picks out its channel: for blue it is just `seen.b`. Light
    // left over from the colour before would score close to 0.
    EXPECT_GT(glm::dot(Vec3(seen.r, seen.g, seen.b), Vec3(drawn.r, drawn.g, drawn.b)), 0.3f)
        << "lit by " << drawn.r << ", " << drawn.g << ", " << drawn.b;
  }
}

TEST_F(Drawing, TheLightOfASkyPictureFollowsHowThePictureIsRead) {
  Bitmap halves(2, 1, {255, 0, 0, 255});
  halves.At(1, 0) = {0, 0, 255, 255};
  const Ref<Texture> pattern = MakeAsset<Texture>(halves, false);
  pattern->filterMode = FilterMode::Point;
  Lighting& lighting = Slot<Lighting>();
  lighting.ambientSource = AmbientSource::Sky;
  lighting.sky = MakeAsset<Material>("Sky");
  lighting.sky->SetMainTexture(pattern);
  const Ref<Material> mirror = Painted(kWhite);
  mirror->SetFloat("_Metallic", 1);
  mirror->SetFloat("_Glossiness", 1);
  Add(Primitive::Sphere, mirror, {}, 2);
  Draw();
  // Filtering goes first because wrapping shows through it: at the picture's outer edges a blended
  // read either mixes in the opposite side or, when clamped, does not. With point filtering both
  // would read the same pixel.
  const Change changes[] = {
      {"filtering", [&] { pattern->filterMode = FilterMode::Bilinear; }},
      {"wrapping", [&] { pattern->wrapMode = WrapMode::Clamp; }},
  };
  ExpectEachShownAsIfDrawnFromNothing(changes);
}

TEST_F(Drawing, TheCuttingPlaneRemovesWhatIsInFrontOfItAndAnOutlineSurroundsItsObject) {
  const Ref<Material> cut = Painted(kGreen, "Standard (Cross section)");
  // The plane has its normal along y and passes through the origin, so the half above is removed.
  // At y = 0.5 the black background shows, and at -0.5 the cube is still there.
  cut->SetVector("_CrossSection", {0, 1, 0, 0});
  Add(Primitive::Cube, cut, {}, 2);
  Draw();
  EXPECT_TRUE(Looks(Seen({0, 0.5f, -1}), kBlack));
  EXPECT_GT(Seen({0, -0.5f, -1}).g, 0.6f);

  stage.items.clear();
  stage.outlines = {{{Add(Primitive::Quad, Painted(kBlue, "Unlit"))}, kRed}};
  // Drawn large because the outline is thin. The quad ends at x = 0.5, so 0.48 is still the quad,
  // 0.508 is in the outline and 0.55 is past it.
  Draw(Int2(960));
  EXPECT_TRUE(Looks(Seen({0.508f, 0, 0}), kRed));
  EXPECT_TRUE(Looks(Seen({0.48f, 0, 0}), kBlue));
  EXPECT_TRUE(Looks(Seen({0.55f, 0, 0}), kBlack));
}

TEST_F(Drawing, EveryMapOfTheStandardShaderChangesThePictureOfACopyAndLeavesTheOriginalAlone) {
  const Ref<Material> original = Painted({0.6f, 0.6f, 0.6f});
  // A glow that is not black gives the emission map something to act on.
  original->SetColor("_EmissionColor", {0.5f, 0.5f, 0.5f});
  Add(Primitive::Quad, original, {-1, 0, 0});
  Draw();
  const Color plain = Seen({-1, 0, 0});
  for (const char* map : {"_MainTex", "_MetallicGlossMap", "_BumpMap", "_OcclusionMap", "_EmissionMap",
                          "_DetailAlbedoMap", "_DetailNormalMap"}) {
    const Ref<Material> copy = original->Copy();
    // The three channels differ, so the texture cannot pass for a neutral white or grey in any of
    // the maps tried.
    copy->SetTexture(map, MakeAsset<Texture>(Bitmap(1, 1, {127, 10, 160, 255})));
    // Drops the copy from the round before and keeps the original, so exactly one copy stands
    // beside it.
    stage.items.resize(1);
    Add(Primitive::Quad, copy, {1, 0, 0});
    Draw();
    EXPECT_TRUE(Looks(Seen({-1, 0, 0}), plain, 0.001f));
    EXPECT_FALSE(Looks(Seen({1, 0, 0}), plain, 0.03f)) << map;
    // Merely being different would also be true of a surface that came out black, so it has to
    // stay visibly lit.
    EXPECT_GT(Brightness(Seen({1, 0, 0})), 0.2f) << map;
  }
}

TEST_F(Drawing, AProfileGradesThePictureAndMakesBrightPartsGlow) {
  Bitmap pixels(128, 128, {128, 0, 0, 255});
  pixels.Paste(Bitmap(32, 32, {255, 255, 255, 255}), 48, 48);
  PostProcessProfile profile;
  EXPECT_FALSE(profile.NeedsPass());
  profile.saturation = 0;
  profile.bloomIntensity = 1;
  RenderTexture target(Int2(128));
  profile.Apply(MakeAsset<Texture>(pixels), target);
  // Far from the white square, the red of 128 / 255 = 0.502 turns to a grey of its luminance:
  // 0.502 * 0.2126 = 0.107.
  EXPECT_TRUE(Looks(ColorAt(target.ReadPixels(), {8, 8}), {0.107f, 0.107f, 0.107f}, 0.02f));
  // Four pixels left of the white square, which starts at 48. The grey there would be 0.107 as
  // well, so the rest of the green must come from the glow.
  EXPECT_GT(ColorAt(target.ReadPixels(), {44, 64}).g, 0.25f);
}

}  // namespace
}  // namespace veltora

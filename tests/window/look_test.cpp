// What the 3D view draws from the asset folder, without a display: every mesh a scene or template
// names is there, reads, faces outwards and fills its renderer's box undistorted; a damaged mesh
// file is an error, not a crash; words on objects read from the camera's side.
#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "../unit/test_support.h"
#include "app/game.h"
#include "engine/engine.h"
#include "window/look_table.h"
#include "window/mesh_cache.h"
#include "window/world_text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestDir;

// The error lines written since `before`.
std::vector<std::string> ErrorsSince(uint64_t before) {
  std::vector<std::string> out;
  for (const auto& line : engine::Log::Since(before))
    if (line.channel == engine::LogChannel::Error) out.push_back(line.text);
  return out;
}

struct NamedMesh {
  std::string file;  // the scene or template naming it
  engine::Vec3 size;
};

// Every renderer of the asset folder's scenes and templates that names a mesh.
void CollectMeshes(const nlohmann::json& node, const std::string& file, std::multimap<std::string, NamedMesh>& into) {
  if (node.is_object()) {
    auto type = node.find("type");
    auto fields = node.find("fields");
    if (type != node.end() && *type == "MeshRenderer" && fields != node.end() && fields->contains("mesh")) {
      const auto& s = (*fields)["size"];
      into.emplace((*fields)["mesh"].get<std::string>(),
                   NamedMesh{file, {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()}});
    }
    for (const auto& [key, value] : node.items()) CollectMeshes(value, file, into);
  } else if (node.is_array()) {
    for (const auto& value : node) CollectMeshes(value, file, into);
  }
}

std::multimap<std::string, NamedMesh> MeshesOfTheAssets(const fs::path& assets) {
  std::multimap<std::string, NamedMesh> meshes;
  for (const char* folder : {"scenes", "resources"})
    for (const auto& entry : fs::recursive_directory_iterator(assets / folder)) {
      if (entry.path().extension() != ".json" || entry.path().filename() == "catalog.json") continue;
      std::ifstream in(entry.path());
      CollectMeshes(nlohmann::json::parse(in), entry.path().lexically_relative(assets).string(), meshes);
    }
  return meshes;
}

TEST(LookTest, EveryMeshTheScenesNameReadsFacesOutwardsAndFillsItsBoxUndistorted) {
  const fs::path assets = app::DefaultAssetDir();
  engine::Assets catalog;
  catalog.LoadCatalog(assets / "resources" / "catalog.json");
  window::LookTable look;
  look.Load(assets / "resources" / "look.json");
  auto named = MeshesOfTheAssets(assets);
  ASSERT_GE(named.size(), 20u) << "the buses, props and the showroom name their meshes";
  std::set<std::string> checked;
  for (const auto& [name, use] : named) {
    std::vector<window::MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<window::MeshPart> parts;
    std::string error = window::MeshCache::Read(assets / "meshes" / (name + ".glb"), vertices, indices, parts);
    ASSERT_EQ(error, "") << name << " (named by " << use.file << ")";
    engine::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const auto& v : vertices) {
      lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
      hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
    }
    // A renderer scales its mesh to its box: by one factor, or stretched along one axis alone (a
    // barrier's length), never squashed by a box the generator did not fit to the mesh.
    float k[3] = {use.size.x / (hi.x - lo.x), use.size.y / (hi.y - lo.y), use.size.z / (hi.z - lo.z)};
    int unlike = 0;
    for (int a = 0; a < 3; ++a) {
      int same = 0;
      for (int b = 0; b < 3; ++b) same += std::fabs(k[a] - k[b]) <= 0.02f * k[b] ? 1 : 0;
      if (same == 1) ++unlike;
    }
    EXPECT_LE(unlike, 1) << name << " in " << use.file << " is drawn " << k[0] << " x " << k[1] << " x " << k[2];
    if (!checked.insert(name).second) continue;
    // A part takes the renderer's material, a catalog material or a colour of the look table's.
    for (const auto& part : parts) {
      const window::LookMaterial* own = look.Material(part.material);
      EXPECT_TRUE(part.material == "main" || catalog.FindMaterial(part.material) != nullptr || (own != nullptr && own->hasColor))
          << name << ": part " << part.material << " has no colour of its own";
    }
    // Back faces are culled: every triangle's corners must run so that it faces its normals.
    size_t inward = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      const auto &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
      float ex = b.px - a.px, ey = b.py - a.py, ez = b.pz - a.pz, fx = c.px - a.px, fy = c.py - a.py, fz = c.pz - a.pz;
      float cx = ey * fz - ez * fy, cy = ez * fx - ex * fz, cz = ex * fy - ey * fx;
      if (cx * (a.nx + b.nx + c.nx) + cy * (a.ny + b.ny + c.ny) + cz * (a.nz + b.nz + c.nz) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0u) << name << ": triangles facing away from their normals";
  }
  for (const char* expected : {"bus_city", "wheel", "car", "cone", "barrier", "garage", "turntable"})
    EXPECT_TRUE(checked.count(expected)) << expected << " is named by no scene";
}

TEST(LookTest, AMissingOrDamagedMeshFileIsAnErrorNotACrash) {
  TestDir dir("meshes");
  std::vector<window::MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<window::MeshPart> parts;
  EXPECT_NE(window::MeshCache::Read(dir.path() / "none.glb", vertices, indices, parts), "");
  for (const char* damage : {"", "glTF", "glTF\x02\0\0\0\xff\xff\xff\x7f{\"asset\":", "not a mesh at all"}) {
    std::ofstream(dir.path() / "bad.glb", std::ios::binary) << damage;
    EXPECT_NE(window::MeshCache::Read(dir.path() / "bad.glb", vertices, indices, parts), "") << damage;
  }
  // The first part of a real file, cut short.
  std::ifstream whole(app::DefaultAssetDir() / "meshes" / "cone.glb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  std::ofstream(dir.path() / "cut.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  EXPECT_NE(window::MeshCache::Read(dir.path() / "cut.glb", vertices, indices, parts), "");
}

// The look table: each field read and checked; a broken entry left out with an error naming the
// file, the entry and the field; no file at all, nothing (and no error).
TEST(LookTest, TheLookTableReadsEachEntryAndLeavesABrokenOneOut) {
  TestDir dir("look");
  std::ofstream(dir.path() / "look.json") << R"({
    "materials": {"Road": {"texture": "asphalt", "tile": 5, "gloss": 0.25}, "Glass": {"glass": true, "emission": 0.5},
                  "Sky": {"fog": 600}, "Stripe": {"color": [1, 1, 1]}, "Shiny": {"gloss": 2}, "Murky": {"glass": "yes"},
                  "Far": {"tile": -1}, "Dim": {"emission": "x"}, "Odd": 3, "Pale": {"color": [1]}},
    "sprites": {"coin": {"icon": "coin"}, "mute": {"icon": 7}}})";
  window::LookTable look;
  uint64_t before = engine::Log::NextSeq();
  look.Load(dir.path() / "look.json");
  auto errors = ErrorsSince(before);
  const char* expected[] = {"material \"Dim\": emission: expected a number", "material \"Far\": tile: expected a number from 0",
                            "material \"Murky\": glass: expected true or false", "material \"Odd\": expected {",
                            "material \"Pale\": color: expected [r, g, b]", "material \"Shiny\": gloss: expected a number from 0 to 1",
                            "sprite \"mute\": expected {\"icon\": NAME}"};
  ASSERT_EQ(errors.size(), std::size(expected));
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_NE(errors[i].find("look.json: "), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
  }
  ASSERT_NE(look.Material("Road"), nullptr);
  EXPECT_EQ(look.Material("Road")->texture, "asphalt");
  EXPECT_EQ(look.Material("Road")->surface.tile, 5.0f);
  EXPECT_EQ(look.Material("Road")->surface.gloss, 0.25f);
  EXPECT_FALSE(look.Material("Road")->hasColor);
  EXPECT_TRUE(look.Material("Glass")->surface.glass);
  EXPECT_EQ(look.Material("Sky")->surface.fog, 600.0f);
  EXPECT_TRUE(look.Material("Stripe")->hasColor);
  for (const char* left : {"Shiny", "Murky", "Far", "Dim", "Odd", "Pale"}) EXPECT_EQ(look.Material(left), nullptr) << left;
  EXPECT_EQ(look.Icon("coin"), "coin");
  EXPECT_EQ(look.Icon("mute"), "");

  before = engine::Log::NextSeq();
  look.Load(dir.path() / "none.json");
  EXPECT_EQ(look.size(), 0u);
  EXPECT_TRUE(ErrorsSince(before).empty());
  std::ofstream(dir.path() / "look.json") << "[1, 2";
  look.Load(dir.path() / "look.json");
  EXPECT_EQ(ErrorsSince(before).size(), 1u);
}

class WorldTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    font_ = ImGui::GetIO().Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // The middle of each glyph quad (the words' own, not their dark copy), in the order written.
  std::vector<engine::Vec3> Glyphs(const engine::Vec3& camera) {
    engine::Text text;
    text.text = "AB";
    std::vector<window::WorldText::Vertex> out;
    window::WorldText::Layout(text, window::Mat4(), {3, 1, 0.1f}, {0, 0, 0}, camera, *font_, out);
    std::vector<engine::Vec3> middles;
    for (size_t q = out.size() / 2; q + 5 < out.size(); q += 6) {
      float x = 0, y = 0, z = 0;
      for (size_t k = 0; k < 6; ++k) x += out[q + k].x, y += out[q + k].y, z += out[q + k].z;
      middles.push_back({x / 6, y / 6, z / 6});
    }
    return middles;
  }
  ImFont* font_ = nullptr;
};

TEST_F(WorldTextTest, WordsReadLeftToRightOnTheFaceTowardsTheCamera) {
  // Seen from in front (-z, looking along +z) the reader's right is +x; from behind it is -x.
  auto front = Glyphs({0, 0, -10});
  ASSERT_EQ(front.size(), 2u);
  EXPECT_LT(front[0].x, front[1].x);
  EXPECT_LT(front[0].z, 0) << "on the face towards the camera";
  auto back = Glyphs({0, 0, 10});
  ASSERT_EQ(back.size(), 2u);
  EXPECT_GT(back[0].x, back[1].x);
  EXPECT_GT(back[0].z, 0);
  // Within the box, and as large as it allows.
  for (const auto& g : front) EXPECT_LT(std::fabs(g.x), 1.5f);
}

}  // namespace

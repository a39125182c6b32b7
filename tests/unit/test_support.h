#pragma once
// Shared pieces of the unit tests: a component that records its steps, and a world with an
// asset folder of its own in a temporary directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_world.h"

namespace testing_support {

// Every step it receives, as "label:Step", in one shared list.
class Recorder : public engine::Component {
 public:
  static inline std::vector<std::string> steps;
  // Prefixes its steps in the list.
  std::string label;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }

  template <class B>
  static void Describe(B& t) {
    t.Field("label", &Recorder::label);
    t.Operation("Ping", &Recorder::Ping);
  }

  void Note(const char* step) { steps.push_back(label + ":" + step); }
};

// A recorder whose order is declared earlier than the default.
class EarlyRecorder : public Recorder {
 public:
  template <class B>
  static void Describe(B& t) {
    t.ExecutionOrder(-10);
  }
};

inline void RegisterTestTypes() {
  engine::RegisterEngineTypes();
  engine::Register<Recorder>("Recorder");
  engine::Register<EarlyRecorder, Recorder>("EarlyRecorder");
}

// A temporary asset folder with a scene list; scenes and templates are written by the test.
class AssetFolder {
 public:
  AssetFolder() {
    root_ = std::filesystem::temp_directory_path() /
            ("busgame-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(root_ / "config");
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "resources");
    Write("resources/catalog.json", R"({"sprites": {"dot": [4, 4]}})");
  }
  ~AssetFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(root_ / relative) << text;
  }
  // Writes the scenes (JSON texts) and the build list naming them in order.
  void Scenes(const std::vector<std::string>& docs) {
    std::string list;
    for (size_t i = 0; i < docs.size(); ++i) {
      std::string file = "scenes/s" + std::to_string(i) + ".json";
      Write(file, docs[i]);
      list += (i ? ", \"" : "\"") + file + "\"";
    }
    Write("config/build.json", "{\"scenes\": [" + list + "]}");
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
};

// A directory of the running test's own, removed when the test ends.
class TestDir {
 public:
  explicit TestDir(const std::string& kind) {
    path_ = std::filesystem::temp_directory_path() /
            ("busgame-" + kind + "-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Steps of the recorders, without the per-frame ones unless asked for.
inline std::vector<std::string> Steps(bool withPerFrame = false) {
  std::vector<std::string> out;
  for (const auto& s : Recorder::steps) {
    bool perFrame = s.ends_with(":Update") || s.ends_with(":FixedUpdate") || s.ends_with(":LateUpdate");
    if (withPerFrame || !perFrame) out.push_back(s);
  }
  return out;
}

}  // namespace testing_support

#pragma once
// Scenes: registered by name with a builder that makes their objects. A single load replaces
// every loaded scene; an additive asynchronous load reports progress up to 0.9 and holds
// there until activation is allowed, then builds and activates the scene once.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace arbook {

class Engine;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  // A new root object; it is active in the hierarchy once the scene is loaded.
  Object* CreateRoot(std::string name);
  void AddRoot(std::unique_ptr<Object> root);
  int rootCount() const { return static_cast<int>(roots_.size()); }
  Object* GetRoot(int i) const { return roots_[i].get(); }
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

 private:
  friend class Engine;
  friend class Object;
  friend class SceneManager;
  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
  bool loaded_ = false;
};

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  // Background loading priority; scenes load within frames here, so it changes nothing.
  int priority = 0;

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
};

enum class LoadSceneMode { Single, Additive };
enum class ThreadPriority { Low, BelowNormal, Normal, High };

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  explicit SceneManager(Engine& engine) : engine_(engine) {}
  ~SceneManager();

  void Register(const std::string& name, Builder builder);
  bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }

  // Replaces every loaded scene at the end of the current frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  // Null when no loaded scene has that name.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  // Loaded scenes, not counting the one that holds the objects surviving scene changes.
  int sceneCount() const;
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(const std::string& name) const;
  Scene* activeScene() const { return active_; }
  // Scenes to search, in load order, the surviving objects' scene last.
  std::vector<Scene*> LoadedScenes() const;

  // The object (a root) survives scene changes.
  void DontDestroyOnLoad(Object* root);

  ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;
  // Frames an asynchronous load takes to reach 0.9.
  int loadFrames = 3;

  // Frame phase: advance loads, activations and unloads.
  void Advance();
  void UnloadAll();

  // A load or unload waits for the end of the next frame.
  bool hasPendingOperations() const { return !pending_.empty(); }

 private:
  struct Pending {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    bool unload = false;
  };
  Scene* Activate(const std::string& name);
  void Unload(Scene* scene);

  Engine& engine_;
  std::map<std::string, Builder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace arbook

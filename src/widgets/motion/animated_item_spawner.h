#pragma once

#include "engine/render/assets/texture.h"
#include "engine/scene/component.h"

namespace veltora {

/// Destroys its object when the clip player on it reaches the end of its first clip.
class AnimatedItemLife final : public Component {
 public:
  /// `percent` is the share of the way, 0 to 1, that already lies behind it.
  void Init(float percent);
  void AnimationIsOver() { Owner().Destroy(); }

  static void Describe(TypeBuilder<AnimatedItemLife>& type);
};

/// Sends randomly chosen and dressed models along animated paths.
class AnimatedItemSpawner final : public Component {
 public:
  /// A weighted list: each entry takes up as many indices as it weighs. Any other index gives the first entry.
  template <class T>
  struct Objects {
    struct ObjectData {
      Ref<T> obj;
      int weight = 0;

      static void Describe(TypeBuilder<ObjectData>& type);
    };
    std::vector<ObjectData> objList;

    int GetCount() const;
    Ref<T> GetData(int index) const;
    static void Describe(TypeBuilder<Objects>& type);
  };
  /// Likewise.
  struct Colors {
    struct ColorData {
      Color color;
      int weight = 0;

      static void Describe(TypeBuilder<ColorData>& type);
    };
    std::vector<ColorData> colorList;

    int GetCount() const;
    Color GetData(int index) const;
    static void Describe(TypeBuilder<Colors>& type);
  };

  int numberOfModelsAtStart = 0;
  Vec2 spawnTime;  ///< The shortest and the longest wait, in seconds.
  /// Path templates. Each has a clip player whose clip "Take 001" moves its first child.
  std::vector<Ref<SceneObject>> curves;
  Objects<SceneObject> models;
  bool randomTexture = false;  ///< Whether models are dressed at all.
  bool isHighEnd = false;      ///< Dresses by colour, not by detail texture.
  std::string slotTextureName = "_DetailAlbedoMap";
  std::string partialMaterialName = "CAR_Peinture";
  Objects<Texture> textures;
  Colors colors;

  /// `percent` is how far along its path it starts, 0 to 1.
  void CreateNewItem(float percent);
  /// Starts one more stream of items, on a timer of its own.
  void NewCarIsReady() { Start(Spawn()); }

  static void Describe(TypeBuilder<AnimatedItemSpawner>& type);

 private:
  void OnEnabled() override;
  Routine Spawn();
  void Paint(const SceneObject& part, Color color) const;
  void ApplyDetail(const SceneObject& part, const Ref<Texture>& texture) const;

  int modelCreatedCount_ = 0;
};

}  // namespace veltora

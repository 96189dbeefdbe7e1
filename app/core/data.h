#pragma once
// Data: the registry of the base scene. One component on one object of that scene holds the
// references every screen needs; callers reach them through class-level accessors and never
// keep a registry instance. The same accessors find and cache the singleton controllers.
//
// Sections: instance fields (as the scene editor and the code fill them) - instance accessors
// - class-level members (live for the whole process), the lazy look-up among them.
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/book_info.h"
#include "core/enabled_info.h"
#include "core/page_loader.h"
#include "core/user_info.h"
#include "platform/services/asset_bundle.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/engine/templates.h"
#include "platform/media/texture.h"

namespace arbook {

struct Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

// Named by the controller accessors only; each is defined by its subsystem.
class AboutController;
class InfoController;
class LoginController;
class MainController;
class ScanController;
class AssetManager;
class PageLoader;
class CanvasManager;
class LocalManager;
class VideoManager;

class Data : public Component {
 public:
  const char* Kind() const override { return "Data"; }

  // ---- instance fields, in declared order ----
  Ref<RectTransform> i_CanvasContainer;
  Ref<Object> i_CharacterContainer;
  Ref<Object> i_BackgroundField;
  std::shared_ptr<AssetBundle> i_ColorBundle;
  bool b_IsLogined = false;
  bool b_SoundPause = false;
  FontPtr f_Font;
  FontPtr f_ChnFont;
  FontPtr f_EngFont;
  FontPtr f_KorFont;
  std::vector<SpritePtr> i_Covers;     // index = book - 1
  std::vector<SpritePtr> i_ShadeTxts;  // index = book - 1
  std::shared_ptr<UserInfo> l_UserInfo = std::make_shared<UserInfo>();
  std::vector<EnabledInfo> l_Enabled;
  std::vector<BookInfo> l_BookInfo;
  Template p_AboutUI, p_InfoUI, p_LoginUI, p_MainUI, p_ScanUI, p_ColorUI, p_PopupUI, p_CharacterUI,
      p_CharacterCell;
  Ref<AudioSource> s_SoundSource;
  AudioClipPtr s_BackMusic, s_WaveSound, s_JumpSound, s_DanceSound, s_TitleScanSound;
  TexturePtr t_VideoTexture;
  int v_TexLength = 0;
  std::vector<std::string> v_TexNames;
  std::vector<Color> myCol;
  SpritePtr l_LoginChn, l_LoginEng, l_LoginKor;
  SpritePtr l_RegisterChn, l_RegisterEng, l_RegisterKor;
  SpritePtr l_MemberInfoChn, l_MemberInfoEng, l_MemberInfoKor;
  SpritePtr l_ScanChn, l_ScanEng, l_ScanKor;
  SpritePtr l_PlaylistChn, l_PlaylistEng, l_PlaylistKor;
  SpritePtr l_ColoringChn, l_ColoringEng, l_ColoringKor;
  SpritePtr l_ColorConfigChn, l_ColorConfigEng, l_ColorConfigKor;

  // ---- instance accessors: only used once the base scene is active ----
  static RectTransform* canvasContainer() { return data()->i_CanvasContainer.get(); }
  static Object* characterContainer() { return data()->i_CharacterContainer.get(); }
  // The AR camera-background plane's object, found on first use.
  static Object* backgroundField();
  static const std::shared_ptr<AssetBundle>& colorBundle() { return data()->i_ColorBundle; }
  static bool isLogined() { return data()->b_IsLogined; }
  static bool soundPause() { return data()->b_SoundPause; }
  static const FontPtr& font() { return data()->f_Font; }
  static const FontPtr& chnFont() { return data()->f_ChnFont; }
  static const FontPtr& engFont() { return data()->f_EngFont; }
  static const FontPtr& korFont() { return data()->f_KorFont; }
  static const std::vector<SpritePtr>& covers() { return data()->i_Covers; }
  static const std::vector<SpritePtr>& shadeTxts() { return data()->i_ShadeTxts; }
  static const std::shared_ptr<UserInfo>& userInfo() { return data()->l_UserInfo; }
  static std::vector<EnabledInfo>& enabled() { return data()->l_Enabled; }
  static std::vector<BookInfo>& bookInfo() { return data()->l_BookInfo; }
  static const Template& aboutUI() { return data()->p_AboutUI; }
  static const Template& infoUI() { return data()->p_InfoUI; }
  static const Template& loginUI() { return data()->p_LoginUI; }
  static const Template& mainUI() { return data()->p_MainUI; }
  static const Template& scanUI() { return data()->p_ScanUI; }
  static const Template& colorUI() { return data()->p_ColorUI; }
  static const Template& popupUI() { return data()->p_PopupUI; }
  static const Template& characterUI() { return data()->p_CharacterUI; }
  static const Template& characterCell() { return data()->p_CharacterCell; }
  static AudioSource* soundSource() { return data()->s_SoundSource.get(); }
  static const AudioClipPtr& backMusic() { return data()->s_BackMusic; }
  static const AudioClipPtr& waveSound() { return data()->s_WaveSound; }
  static const AudioClipPtr& jumpSound() { return data()->s_JumpSound; }
  static const AudioClipPtr& danceSound() { return data()->s_DanceSound; }
  static const AudioClipPtr& titleScanSound() { return data()->s_TitleScanSound; }
  static const TexturePtr& videoTexture() { return data()->t_VideoTexture; }
  static int texLength() { return data()->v_TexLength; }
  static const std::vector<std::string>& texNames() { return data()->v_TexNames; }
  static const SpritePtr& loginChn() { return data()->l_LoginChn; }
  static const SpritePtr& loginEng() { return data()->l_LoginEng; }
  static const SpritePtr& loginKor() { return data()->l_LoginKor; }
  static const SpritePtr& registerChn() { return data()->l_RegisterChn; }
  static const SpritePtr& registerEng() { return data()->l_RegisterEng; }
  static const SpritePtr& registerKor() { return data()->l_RegisterKor; }
  static const SpritePtr& memberInfoChn() { return data()->l_MemberInfoChn; }
  static const SpritePtr& memberInfoEng() { return data()->l_MemberInfoEng; }
  static const SpritePtr& memberInfoKor() { return data()->l_MemberInfoKor; }
  static const SpritePtr& scanChn() { return data()->l_ScanChn; }
  static const SpritePtr& scanEng() { return data()->l_ScanEng; }
  static const SpritePtr& scanKor() { return data()->l_ScanKor; }
  static const SpritePtr& playlistChn() { return data()->l_PlaylistChn; }
  static const SpritePtr& playlistEng() { return data()->l_PlaylistEng; }
  static const SpritePtr& playlistKor() { return data()->l_PlaylistKor; }
  static const SpritePtr& coloringChn() { return data()->l_ColoringChn; }
  static const SpritePtr& coloringEng() { return data()->l_ColoringEng; }
  static const SpritePtr& coloringKor() { return data()->l_ColoringKor; }
  static const SpritePtr& colorConfigChn() { return data()->l_ColorConfigChn; }
  static const SpritePtr& colorConfigEng() { return data()->l_ColorConfigEng; }
  static const SpritePtr& colorConfigKor() { return data()->l_ColorConfigKor; }

  // ---- class-level members ----
  // The registry, or nothing while the base scene is not active.
  static Data* data();

  // Lazy look-up by type: the cached component, or the first live one of type T in the loaded
  // scenes when the cache is empty or its target is gone; the result is cached even when
  // nothing was found. T is a component class or an interface a component implements
  // (PageLoader). The search is compiled where T is complete, so the registry needs neither a
  // subsystem's header nor its code; a screen that is not open, or not built yet, reads nothing.
  template <class T>
  static T* Lookup() {
    Ref<Component>& cache = CacheFor(typeid(T));
    if (!cache) cache = AsComponent(Engine::Current() ? Engine::Current()->FindObjectOfType<T>() : nullptr);
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(cache.get());
    else
      return dynamic_cast<T*>(cache.get());
  }

  // The singleton controllers by their registry names. Each is a look-up of its class, resolved
  // where the caller has the class at hand (the default template argument only names it).
  template <class T = AboutController>
  static T* aboutController() { return Lookup<T>(); }
  template <class T = InfoController>
  static T* infoController() { return Lookup<T>(); }
  template <class T = LoginController>
  static T* loginController() { return Lookup<T>(); }
  template <class T = MainController>
  static T* mainController() { return Lookup<T>(); }
  template <class T = ScanController>
  static T* scanController() { return Lookup<T>(); }
  template <class T = AssetManager>
  static T* assetManager() { return Lookup<T>(); }
  template <class T = CanvasManager>
  static T* canvasManager() { return Lookup<T>(); }
  template <class T = LocalManager>
  static T* localManager() { return Lookup<T>(); }
  template <class T = VideoManager>
  static T* videoManager() { return Lookup<T>(); }
  // The scan screen as the layers below it see it.
  static PageLoader* pageLoader() { return Lookup<PageLoader>(); }

  static bool isFirstPlay() { return isFirstPlay_; }
  static void SetIsFirstPlay(bool value) { isFirstPlay_ = value; }

  // Forgets every cached reference and isFirstPlay, as at process start (for tests).
  static void ResetClassState();

 private:
  // One cache per looked-up type, kept here so that every caller shares it.
  static Ref<Component>& CacheFor(std::type_index type);
  template <class T>
  static Component* AsComponent(T* found) {
    if constexpr (std::is_base_of_v<Component, T>)
      return found;
    else
      return dynamic_cast<Component*>(found);
  }

  static inline Ref<Data> d_;
  static inline bool isFirstPlay_ = false;
};

}  // namespace arbook

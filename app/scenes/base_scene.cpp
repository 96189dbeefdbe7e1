/*
 * Builds the scene that holds the app's shared state, and registers its builder with the engine.
 * BuildBaseScene makes the root objects and a Data component, then fills Data with references to
 * those objects, fonts, pictures, sounds, the video texture and template names. Last it hands the
 * scene to the subsystem functions, which can add their own objects and register templates. They
 * run at the end because they may rely on what is already there: the character one searches the
 * roots for "CharacterContainer".
 */
#include "scenes/base_scene.h"

#include "core/data.h"
#include "platform/media/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/media/render_texture.h"
#include "platform/services/app_assets.h"

namespace arbook {

void RegisterBaseScene(Engine& engine) { engine.scenes().Register("BaseScene", BuildBaseScene); }

void BuildBaseScene(Scene& scene) {
  AppAssets& assets = AppAssets::Get();

  Object* dataObj = scene.CreateRoot("Data");
  Data* data = dataObj->AddComponent<Data>();

  Object* canvasObj = scene.CreateRoot("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  Object* container = Object::Create("CanvasContainer", canvasObj);
  auto* containerRect = container->AddComponent<RectTransform>();
  containerRect->Stretch();
  data->i_CanvasContainer = containerRect;

  // AddCharactersToBaseScene finds this root by its name; under another name it would get neither
  // its position nor its gesture components, and nothing would report it.
  Object* characters = scene.CreateRoot("CharacterContainer");
  data->i_CharacterContainer = characters;

  Object* sound = scene.CreateRoot("SoundSource");
  auto* source = sound->AddComponent<AudioSource>();
  // It carries the background music, which loops; effects go through PlayOneShot.
  source->loop = true;
  data->s_SoundSource = source;

  data->f_EngFont = assets.engFont;
  data->f_KorFont = assets.korFont;
  data->f_ChnFont = assets.chnFont;
  data->f_Font = assets.engFont;

  // Books count from 1 and the vectors from 0, so the cover of book 2 is i_Covers[1].
  for (int book = 1; book <= 3; ++book) {
    data->i_Covers.push_back(assets.Picture("covers/cover" + std::to_string(book)));
    data->i_ShadeTxts.push_back(assets.Picture("shadeTxts/shadeTxt" + std::to_string(book)));
  }
  data->s_BackMusic = assets.Sound("sounds/backMusic");
  data->s_WaveSound = assets.Sound("sounds/waveSound");
  data->s_JumpSound = assets.Sound("sounds/jumpSound");
  data->s_DanceSound = assets.Sound("sounds/danceSound");
  data->s_TitleScanSound = assets.Sound("sounds/titleScanSound");

  // The page videos play into this texture (a 16:9 picture).
  data->t_VideoTexture = RenderTexture::Create(1280, 720);
  // Create may hand back null; the name is then skipped and the build goes on without a texture.
  if (data->t_VideoTexture) data->t_VideoTexture->name = "videoTexture";

  // The palette remembered across openings of the colouring screen.
  data->myCol.assign(16, Color{1, 1, 1, 1});

  data->p_AboutUI = {"AboutUI"};
  data->p_InfoUI = {"InfoUI"};
  data->p_LoginUI = {"LoginUI"};
  data->p_MainUI = {"MainUI"};
  data->p_ScanUI = {"ScanUI"};
  data->p_ColorUI = {"ColorUI"};
  data->p_PopupUI = {"PopupUI"};
  data->p_CharacterUI = {"CharacterUI"};
  data->p_CharacterCell = {"CharacterCell"};

  // The rows of titles and slots run in the same order, as do langs and the three columns. With t
  // = 3 and l = 2, "titles/scanKor" goes into l_ScanKor. A new row must enter both tables and
  // raise the bound of 7.
  const char* titles[] = {"login", "register", "memberInfo", "scan", "playlist", "coloring", "colorConfig"};
  SpritePtr* slots[][3] = {
      {&data->l_LoginChn, &data->l_LoginEng, &data->l_LoginKor},
      {&data->l_RegisterChn, &data->l_RegisterEng, &data->l_RegisterKor},
      {&data->l_MemberInfoChn, &data->l_MemberInfoEng, &data->l_MemberInfoKor},
      {&data->l_ScanChn, &data->l_ScanEng, &data->l_ScanKor},
      {&data->l_PlaylistChn, &data->l_PlaylistEng, &data->l_PlaylistKor},
      {&data->l_ColoringChn, &data->l_ColoringEng, &data->l_ColoringKor},
      {&data->l_ColorConfigChn, &data->l_ColorConfigEng, &data->l_ColorConfigKor},
  };
  const char* langs[] = {"Chn", "Eng", "Kor"};
  for (int t = 0; t < 7; ++t)
    for (int l = 0; l < 3; ++l) *slots[t][l] = assets.Picture("titles/" + std::string(titles[t]) + langs[l]);

  AddShellToBaseScene(scene);
  AddContentToBaseScene(scene);
  AddArToBaseScene(scene);
  AddColoringToBaseScene(scene);
  AddAccountToBaseScene(scene);
  AddCharactersToBaseScene(scene);
}

}  // namespace arbook

/*
 * Connects the menu's buttons, the back key and the language dropdown to the screens and settings
 * behind them. The actions registered in the constructor open a screen through CanvasManager,
 * build the book list or flip the mute setting. Language and mute are kept in Preferences, and
 * SetDropImage and SetSound read them back from there, so a new value has to be stored before
 * either runs. OnCreate restores the language and the login icon; the sound follows in
 * OnFirstFrame.
 */
#include "shell/main_controller.h"

#include <filesystem>

#include "core/data.h"
#include "platform/services/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "platform/ui/text.h"
#include "shell/canvas_manager.h"
#include "shell/local_manager.h"

namespace arbook {

namespace {

// Gives the dropdown position of a language code, so the order here must match the option order in
// the template. An unlisted code gives -1, and OnCreate then leaves the dropdown as it is.
int LanguageIndex(const std::string& lang) {
  if (lang == "eng") return 0;
  if (lang == "kor") return 1;
  if (lang == "chn") return 2;
  return -1;
}

}  // namespace

MainController::MainController() {
  AddAction("Scan", [this] { Scan(); });
  AddAction("Color", [this] { Color(); });
  AddAction("Login", [this] { Login(); });
  AddAction("About", [this] { About(); });
  AddAction("Book", [this] { Book(); });
  AddAction("Sound", [this] { Sound(); });
}

void MainController::OnCreate() {
  // The scan record lives under Data/; a folder that cannot be made shows up when the record
  // is written, not here.
  std::error_code ec;
  std::filesystem::create_directories(Application::persistentDataPath() + "/Data/", ec);

  // The listener looks the menu up again on each change, so a change that arrives after the menu
  // is gone does nothing.
  Ref<MainController> self(this);
  if (Dropdown* drop = langDrop.get())
    drop->onValueChanged.AddListener([self](int i) {
      MainController* menu = self.get();
      Dropdown* d = menu ? menu->langDrop.get() : nullptr;
      if (!d || i < 0 || i >= static_cast<int>(d->options().size())) return;
      menu->ApplyLanguage(d->options()[i].text);
    });

  std::string lang = Preferences::GetString("lang");
  if (lang.empty()) {
    lang = "kor";
    Preferences::SetString("lang", lang);
  }
  if (Dropdown* drop = langDrop.get(); drop && LanguageIndex(lang) >= 0) drop->SetValue(LanguageIndex(lang));
  ApplyLanguage(lang);

  CheckLogIcon(Data::isLogined());
  DropClose();
}

void MainController::OnFirstFrame() {
  Controller::OnFirstFrame();
  SetSound();
}

void MainController::OnFrame() {
  if (!Engine::Current()->input().GetKeyDown(KeyCode::Back)) return;
  // An open book list keeps the back key from raising the quit question. isExit blocks a second
  // question until the popup's back or No button clears it.
  if (bookObj || isExit) return;
  isExit = true;
  CanvasManager::StartPop(LocalizationManager::Current().Translate("UI_quitapp"), [] { Application::Quit(); });
}

void MainController::Scan() { CanvasManager::StartUI(Enums::UI::scan); }
void MainController::Color() { CanvasManager::StartUI(Enums::UI::color); }
void MainController::Login() { CanvasManager::StartUI(Enums::UI::login); }
void MainController::About() { CanvasManager::StartUI(Enums::UI::about); }
void MainController::Sound() { SetButton(); }

void MainController::Book() {
  RectTransform* container = Data::canvasContainer();
  if (!container || !Data::scanUI()) return;
  Object* list = Instantiate(Data::scanUI().name, container->object());
  if (!list) return;
  if (prepareBookList) prepareBookList(*list, *object());
  bookObj = list;
}

void MainController::CheckLogIcon(bool icon) {
  if (Image* img = logImg.get()) img->SetSprite(icon ? logOn : logOff);
}

// Brings the music and its icon in line with isMute, where any value but 1 means sound on.
// b_SoundPause remembers that muting paused the music, so unmuting resumes it instead of starting
// over.
void MainController::SetSound() {
  Data* data = Data::data();
  AudioSource* source = Data::soundSource();
  if (!data || !source) return;
  if (Preferences::GetInt("isMute") != 1) {
    if (Image* img = soundImg.get()) img->SetSprite(soundOn);
    if (data->b_SoundPause) {
      source->UnPause();
      data->b_SoundPause = false;
    }
    // Background music that already plays, or was just resumed, is left alone; setting the clip
    // again would restart it.
    if (!(source->clip() == Data::backMusic() && source->isPlaying())) {
      source->SetClip(Data::backMusic());
      source->Play();
    }
  } else {
    if (Image* img = soundImg.get()) img->SetSprite(soundOff);
    if (source->isPlaying()) {
      source->Pause();
      data->b_SoundPause = true;
    } else {
      source->Stop();
      source->SetClip(nullptr);
    }
  }
}

void MainController::SetButton() {
  // Stored first because SetSound reads it back: 1 becomes 0, any other value becomes 1.
  Preferences::SetInt("isMute", Preferences::GetInt("isMute") != 1 ? 1 : 0);
  SetSound();
}

Image* MainController::DropImage() const {
  Dropdown* drop = langDrop.get();
  return drop ? drop->object()->GetComponent<Image>() : nullptr;
}

Text* MainController::ScanLabel() const {
  RectTransform* rt = scanBtn.get();
  return rt ? rt->object()->GetComponentInChildren<Text>(true) : nullptr;
}

void MainController::SetDropImage(bool open) {
  const std::string lang = Preferences::GetString("lang");
  const SpritePtr* pic = nullptr;
  if (lang == "chn") pic = open ? &langChnOn : &langChnOff;
  if (lang == "eng") pic = open ? &langEngOn : &langEngOff;
  if (lang == "kor") pic = open ? &langKorOn : &langKorOff;
  if (!pic) return;
  if (Image* img = DropImage()) img->SetSprite(*pic);
}

void MainController::DropOpen() { SetDropImage(true); }
void MainController::DropClose() { SetDropImage(false); }

void MainController::ApplyLanguage(const std::string& lang) {
  if (LocalManager* local = Data::localManager()) local->SetLanguage(lang);
  Preferences::SetString("lang", lang);

  Image* dropImg = DropImage();
  Text* label = ScanLabel();
  if (lang == "chn" || lang == "eng") {
    if (dropImg) dropImg->SetSprite(lang == "chn" ? langChnOff : langEngOff);
    if (label) {
      if (RectTransform* rt = RectTransformOf(label)) {
        // A zero offsetMax marks the label as unshifted. Going from kor to eng resets it here, so
        // a return to kor shifts it again, while kor applied twice in a row leaves it alone.
        rt->offsetMax = {0, 0};
        label->SetLayoutDirty();
      }
      label->SetColor(kTextColor);
    }
  } else if (lang == "kor") {
    if (dropImg) dropImg->SetSprite(langKorOff);
    if (label) {
      label->SetColor(kTextColor);
      // The label keeps its shift from an earlier pass; shifting again would move it twice.
      RectTransform* rt = RectTransformOf(label);
      if (rt && rt->offsetMax == Vector2{0, 0}) CanvasManager::EditTextProp(scanBtn.get());
    }
  }
}

void MainController::Localize() {
  const std::string term = LocalizationManager::Current().Translate("UI_AR_Start");
  // Only active texts are visited, and they are matched by object name, so renaming txt_Scan in
  // the template would leave its label untranslated.
  for (Text* t : object()->GetComponentsInChildren<Text>()) {
    if (t->object()->name != "txt_Scan") continue;
    t->SetText(term);
    t->SetFont(Data::font());
  }
}

}  // namespace arbook

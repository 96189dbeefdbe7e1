#include "platform/services/app_assets.h"

#include <fstream>
#include <sstream>

#include "platform/services/application.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "platform/media/picture_codec.h"
#include "platform/media/wav.h"

namespace arbook {

namespace {

std::unique_ptr<AppAssets>& Instance() {
  static std::unique_ptr<AppAssets> a;
  return a;
}

// A plain, visible stand-in for a picture that is missing: a soft colour derived from the name.
SpritePtr StandIn(const std::string& name) {
  unsigned h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  auto tex = Texture2D::Create(64, 64);
  std::vector<Color32> px(64 * 64, Color32{static_cast<std::uint8_t>(160 + h % 90),
                                           static_cast<std::uint8_t>(160 + (h >> 8) % 90),
                                           static_cast<std::uint8_t>(160 + (h >> 16) % 90), 255});
  tex->SetPixels32(px);
  tex->Apply();
  tex->name = name;
  return Sprite::Create(tex, name);
}

std::string BaseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AppAssets& AppAssets::Get() {
  if (!Instance()) {
    Instance() = std::make_unique<AppAssets>();
    Instance()->Load();
  }
  return *Instance();
}

void AppAssets::Reset() {
  if (Instance()) LocalizationManager::SetCurrent(nullptr);
  Instance().reset();
}

void AppAssets::Load() {
  dir_ = Application::assetsPath();
  localization.LoadFromFile(dir_ + "/localization.tsv");
  LocalizationManager::SetCurrent(&localization);

  // fonts.txt: language, font name, source path; the file itself was staged into fonts/.
  std::string text;
  ReadWholeFile(dir_ + "/fonts.txt", text);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream parts(line);
    std::string lang, name, source;
    if (!std::getline(parts, lang, '\t') || !std::getline(parts, name, '\t') || !std::getline(parts, source)) continue;
    FontPtr font = Font::Load(name, dir_ + "/fonts/" + BaseName(source));
    if (!font->loaded()) Diagnostics::Report("assets: font " + name + ": " + font->error());
    if (lang == "eng") engFont = font;
    if (lang == "kor") korFont = font;
    if (lang == "chn") chnFont = font;
  }
  if (!engFont) engFont = Font::Load("English", "");
  if (!korFont) korFont = Font::Load("Korean", "");
  if (!chnFont) chnFont = Font::Load("Chinese", "");
}

SpritePtr AppAssets::Picture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it != pictures_.end()) return it->second;
  SpritePtr sprite;
  std::string bytes;
  if (ReadWholeFile(dir_ + "/" + name + ".png", bytes)) {
    auto pic = DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (pic) sprite = Sprite::Create(MakeTexture(*pic, BaseName(name)), BaseName(name));
  }
  if (!sprite) {
    Diagnostics::Report("assets: picture " + name + " missing; using a stand-in");
    sprite = StandIn(BaseName(name));
  }
  pictures_[name] = sprite;
  return sprite;
}

AudioClipPtr AppAssets::Sound(const std::string& name) {
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second;
  AudioClipPtr clip = ReadWav(dir_ + "/" + name + ".wav", BaseName(name));
  if (!clip) {
    Diagnostics::Report("assets: sound " + name + " missing; using silence");
    clip = AudioClip::Create(BaseName(name), 44100, 1, 44100);
  }
  sounds_[name] = clip;
  return clip;
}

}  // namespace arbook

#include "shell/local_manager.h"

#include "core/data.h"
#include "platform/services/localization.h"
#include "shell/main_controller.h"

namespace arbook {

void LocalManager::SetLanguage(const std::string& lang) {
  LocalizationManager::Current().SetCurrentLanguage(lang);
  if (Data* data = Data::data()) {
    if (lang == "eng") data->f_Font = data->f_EngFont;
    if (lang == "kor") data->f_Font = data->f_KorFont;
    if (lang == "chn") data->f_Font = data->f_ChnFont;
  }
  Relocalize();
}

void LocalManager::Relocalize() {
  RectTransform* container = Data::canvasContainer();
  if (!container) return;
  // Localize changes texts only, never the container's children, so the list can be walked.
  for (const auto& child : container->object()->children())
    if (auto* menu = child->GetComponent<MainController>()) menu->Localize();
}

}  // namespace arbook

#include "scenes/account/login_ui.h"

#include "account/login_controller.h"
#include "platform/ui/input_field.h"
#include "scenes/widget_kit.h"

namespace arbook {

using namespace widget_kit;

namespace {

// An input field: a light box, its typed text ("foLo_Text": font only, so localization leaves
// the typed text alone) and a hint shown while it is empty.
InputField* AddField(Object* panel, const std::string& name, float y, const std::string& hintName, bool password) {
  Object* obj = Box(panel, name, {0.5f, 1}, {0, y}, {760, 120});
  AddColor(obj, Color{1, 1, 1, 0.92f});
  auto* field = obj->AddComponent<InputField>();
  if (password) field->SetContentType(InputContentType::Password);
  field->SetCharacterLimit(64);
  Text* typed = AddText(Area(obj, "foLo_Text", {0, 0}, {1, 1}, {30, 0}, {-30, 0}), "", 44, TextAnchor::MiddleLeft);
  field->SetTextComponent(typed);
  Text* hint = AddText(Area(obj, hintName, {0, 0}, {1, 1}, {30, 0}, {-30, 0}), "", 44, TextAnchor::MiddleLeft);
  hint->SetColor(Color32{89, 37, 2, 110});
  field->SetPlaceholder(hint);
  return field;
}

// A button with its label, kept off the picture's rounded ends on one line. The two short
// labels of the login panel have a fixed size (the Korean shift can then be applied at the
// first frame); every other label shrinks to fit, in any language.
Button* AddLabelButton(Object* panel, const std::string& op, float y, Vector2 size, const char* picture,
                       bool fit = true) {
  Object* obj = Box(panel, "btn_" + op, {0.5f, 1}, {0, y}, size);
  Button* button = AddButton(obj, Picture(picture));
  obj->GetComponent<Image>()->SetPreserveAspect(false);
  Object* label = Area(obj, "txt_" + op, {0.14f, 0.12f}, {0.86f, 0.88f}, {0, 0}, {0, 0});
  Text* text = fit ? AddFitText(label, "", 24, 44) : AddText(label, "", 44);
  text->SetWrap(false);
  text->SetRaycastTarget(false);
  return button;
}

Text* AddLine(Object* panel, const std::string& name, float y, int size, TextAnchor alignment, float left = 60,
              float right = -60) {
  Object* obj = Area(panel, name, {0, 1}, {1, 1}, {left, y - 50}, {right, y + 50});
  return AddText(obj, "", size, alignment);
}

Object* Panel(Object* root, const std::string& name) {
  Object* panel = Area(root, name, {0.06f, 0.04f}, {0.94f, 0.78f}, {0, 0}, {0, 0});
  AddImage(panel, Picture("infoPanel"));
  return panel;
}

}  // namespace

std::unique_ptr<Object> BuildLoginUI() {
  auto root = Root("LoginUI");
  AddImage(root.get(), Picture("mainBg"));
  auto* login = root->AddComponent<LoginController>();

  Object* home = Box(root.get(), "btn_Home", {0, 1}, {110, -110}, {150, 150});
  AddButton(home, Picture("backButton"));
  login->homeBtn = home;

  Object* half = Area(root.get(), "halfImageCell", {0.1f, 0.8f}, {0.9f, 0.9f}, {0, 0}, {0, 0});
  login->halfImageCell = half;
  AddText(Fill(half, "noLo_ScreenExplainTxt"), "", 42)->SetWrap(true);

  // Login panel.
  Object* loginCell = Panel(root.get(), "loginCell");
  login->loginCell = loginCell;
  login->logTitle = AddImage(Box(loginCell, "logTitle", {0.5f, 1}, {0, -110}, {600, 140}), nullptr, true);
  AddField(loginCell, "fld_ID", -300, "txt_IDHint", false);
  AddField(loginCell, "fld_PW", -450, "txt_PWHint", true);
  AddLine(loginCell, "txt_LoginError", -570, 34, TextAnchor::MiddleCenter)->SetWrap(true);
  Button* lLogin = AddLabelButton(loginCell, "lLogin", -720, {560, 130}, "infoButton", false);
  Button* lRegister = AddLabelButton(loginCell, "lRegister", -880, {560, 130}, "popupButton", false);
  AddLabelButton(loginCell, "lFindAccount", -1040, {700, 130}, "popupButton");

  // Registration panel.
  Object* registerCell = Panel(root.get(), "registerCell");
  login->registerCell = registerCell;
  login->regTitle = AddImage(Box(registerCell, "regTitle", {0.5f, 1}, {0, -110}, {600, 140}), nullptr, true);
  AddField(registerCell, "fld_ID", -280, "txt_IDHint", false);
  AddField(registerCell, "fld_PW", -420, "txt_PWHint", true);
  AddField(registerCell, "fld_Name", -560, "txt_NameHint", false);
  AddField(registerCell, "fld_Email", -700, "txt_EmailHint", false);
  AddLine(registerCell, "txt_RegisterError", -810, 34, TextAnchor::MiddleCenter)->SetWrap(true);
  AddLabelButton(registerCell, "rRegister", -950, {560, 130}, "infoButton");
  AddLabelButton(registerCell, "rLogin", -1100, {560, 120}, "popupButton");

  // Member panel, drawn over the login panel while a user is logged in.
  Object* infoCell = Panel(root.get(), "infoCell");
  login->infoCell = infoCell;
  login->titleImg = AddImage(Box(infoCell, "titleImg", {0.5f, 1}, {0, -110}, {600, 140}), nullptr, true);
  const char* labels[] = {"txt_NameLabel", "txt_EMailLabel", "txt_DateLabel"};
  const char* values[] = {"foLo_NameField", "foLo_EMailField", "foLo_DateField"};
  for (int i = 0; i < 3; ++i) {
    const float y = -300 - 150.0f * i;
    AddLine(infoCell, labels[i], y, 40, TextAnchor::MiddleLeft, 70, -650);
    AddLine(infoCell, values[i], y, 40, TextAnchor::MiddleLeft, 290, -60);
  }
  AddLabelButton(infoCell, "Logout", -850, {560, 130}, "infoButton");
  AddLabelButton(infoCell, "ChangePW", -1010, {560, 120}, "popupButton");

  // The button labels sit on pictures; the Korean font needs its shift there. The shift reaches
  // visible texts only, and at the first frame only the login panel is shown.
  for (Button* b : {lLogin, lRegister})
    if (Text* t = b->object()->GetComponentInChildren<Text>(true)) login->checkAligns.push_back(t);
  return root;
}

}  // namespace arbook

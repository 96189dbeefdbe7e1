/*
 * Runs the colouring screen: a selection view with book covers and one page of thumbnails, and an
 * editing view where taps fill areas of a picture. A cover calls SetTitleButtons to fill the grid;
 * a thumbnail calls OpenPicture, which goes through LoadImg to ShowPicture and ApplyPictureLayout.
 * Taps end in Coloring, which paints selColor into texCont, the picture being edited. The counters
 * urCount and urMax drive the undo and redo buttons and start again at zero when a picture is
 * cleared or left by BackPressed. OnFrame derives status from the visible panels, and the back and
 * home handling acts on it.
 */
#include "coloring/coloring_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "coloring/drawing_files.h"
#include "platform/engine/diagnostics.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/media/picture_codec.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shadow.h"
#include "shell/canvas_manager.h"

namespace arbook {

namespace {

void Show(const Ref<Object>& obj, bool on) {
  if (Object* o = obj.get()) o->SetActive(on);
}
template <class T>
void ShowOwner(const Ref<T>& c, bool on) {
  if (T* t = c.get()) t->object()->SetActive(on);
}
bool Shown(const Ref<Object>& obj) { return obj && obj->activeSelf(); }

// The page a cover opens: its name without "BK", as a number. The registry's covers may carry
// other names ("cover2"), so the digits at the end count; a name without any gives fallback.
int CoverPage(std::string name, int fallback) {
  for (auto at = name.find("BK"); at != std::string::npos; at = name.find("BK")) name.erase(at, 2);
  size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  // At most six digits are accepted, which keeps std::stoi within the range of int. "BK12" gives
  // 12, while "cover" has no digits and gives the fallback.
  if (start == name.size() || name.size() - start > 6) return fallback;
  return std::stoi(name.substr(start));
}

}  // namespace

// ---- creation ----

void ColoringController::OnCreate() {
  if (Data* data = Data::data()) {
    // The language is told by which font is in use: the Chinese and English fonts select their own
    // titles, and any other font gets the Korean ones.
    const FontPtr& font = data->f_Font;
    SpritePtr first = data->l_ColoringKor, second = data->l_ColorConfigKor;
    if (font == data->f_ChnFont) {
      first = data->l_ColoringChn;
      second = data->l_ColorConfigChn;
    } else if (font == data->f_EngFont) {
      first = data->l_ColoringEng;
      second = data->l_ColorConfigEng;
    }
    if (Image* img = colorTitle.get()) img->SetSprite(first);
    if (Image* img = setTitle.get()) img->SetSprite(second);
  }
  if (Object* panel = pickerCell.get()) picker = panel->GetComponentInChildren<ColorPicker>(true);
}

// ---- first frame ----

void ColoringController::OnFirstFrame() {
  // The picker panel's title by the saved language.
  const std::string lang = Preferences::GetString("lang");
  // A saved language other than these three, or none at all, gives null, and the panel keeps the
  // title from its template.
  SpritePtr pickerTitle = lang == "chn" ? titleChn : lang == "eng" ? titleEng : lang == "kor" ? titleKor : nullptr;
  if (pickerTitle && pickerCell && pickerCell->childCount() > 0) {
    Object* panel = pickerCell->GetChild(0);
    // The title is the fifth child of the panel's first child; the counts are checked before each
    // index is used.
    if (panel->childCount() > 4)
      if (Image* img = panel->GetChild(4)->GetComponent<Image>()) img->SetSprite(pickerTitle);
  }

  // The sprites were chosen in OnCreate, so the native size is taken here from the final picture.
  if (Image* img = colorTitle.get()) img->SetNativeSize();
  if (Image* img = setTitle.get()) img->SetNativeSize();

  const std::pair<Ref<Text>*, const char*> labels[] = {
      {&txtClear, "UI_color_Clear"}, {&txtSave, "UI_color_Save"}, {&txtShare, "UI_color_Share"}};
  for (const auto& [label, key] : labels)
    if (Text* t = label->get()) {
      t->SetText(LocalizationManager::Current().Translate(key));
      if (Data::data()) t->SetFont(Data::font());
    }

  // At least 1, so that a template without cells does not divide by zero below.
  const int perPage = std::max<int>(1, static_cast<int>(cells.size()));
  const int texLength = Data::data() ? Data::texLength() : 0;
  // Rounds up so that a partly filled last page counts: 20 pictures on pages of 9 give (20 + 8) /
  // 9 = 3.
  pageCount = (texLength + perPage - 1) / perPage;
  if (pageCurrent == 0) pageCurrent = 1;
  if (imgBase) imgIndex = imgBase->object()->GetSiblingIndex();
  SetTitleButtons(pageCount, pageCurrent);

  // The palette the user made survives leaving the screen for the life of the process.
  if (Data* data = Data::data()) {
    for (size_t i = 0; i < defColor.size() && i < data->myCol.size(); ++i) {
      // While the flag is still false, the template's colours are copied into myCol. It is set to
      // true below, so later openings take the opposite branch and bring the user's colours back
      // from myCol.
      if (Data::isFirstPlay())
        defColor[i] = data->myCol[i];
      else
        data->myCol[i] = defColor[i];
    }
    Data::SetIsFirstPlay(true);
  }

  if (picker && defColor.size() > 7) picker->SetColor(defColor[7]);

  Ref<ColoringController> self(this);
  for (size_t i = 0; i < defColor.size() && i < defColorBtn.size(); ++i) {
    Button* slot = defColorBtn[i].get();
    if (!slot) continue;
    if (Image* img = slot->object()->GetComponent<Image>()) img->SetColor(defColor[i]);
    // The index is captured by value, so each button keeps its own slot number after the loop has
    // moved on.
    slot->onClick.AddListener([self, i] {
      if (ColoringController* c = self.get()) c->SelectSlot(static_cast<int>(i));
    });
  }
  auto wire = [&](const Ref<Button>& button, std::function<void(ColoringController&)> op) {
    if (Button* b = button.get())
      b->onClick.AddListener([self, op = std::move(op)] {
        if (ColoringController* c = self.get()) op(*c);
      });
  };
  wire(btnPalette, [](ColoringController& c) { Show(c.pickerCell, true); });
  wire(btnEraser, [](ColoringController& c) { c.SetWhite(); });
  wire(btnOption, [](ColoringController& c) { Show(c.optionCell, true); });
  wire(btnUndo, [](ColoringController& c) { c.UndoPressed(); });
  wire(btnRedo, [](ColoringController& c) { c.RedoPressed(); });

  Show(selectCell, true);
  Show(editingCell, false);
  Show(pickerCell, false);
  Show(optionCell, false);
  Show(fadeCell, false);

  CellUpdate();
  SizeThumbnailGrid();
}

// Scales the cells by one factor, so they keep their shape. With an area of 1000 x 940, cells of
// 200 x 300 and spacing 20, the width gives f = 960 / 3 / 200 = 1.6 and cells of 320 x 480. Three
// rows would need 1480, more than 940, so the height decides: f = 900 / 3 / 300 = 1, and the cells
// stay at 200 x 300.
void ColoringController::SizeThumbnailGrid() {
  GridLayout* grid = displayCell.get();
  RectTransform* rt = RectTransformOf(grid);
  if (!grid || !rt) return;
  const Vector2 cell = grid->cellSize(), spacing = grid->spacing();
  const Rect area = rt->rect();
  if (cell.x <= 0 || cell.y <= 0) return;
  // Three columns fit; three rows too when the area is short.
  float f = (area.width - 2 * spacing.x) / 3 / cell.x;
  Vector2 sized{cell.x * f, cell.y * f};
  if (area.height < 2 * spacing.y + 3 * sized.y) {
    f = (area.height - 2 * spacing.y) / 3 / cell.y;
    sized = {cell.x * f, cell.y * f};
  }
  grid->SetCellSize(sized);
}

float ColoringController::CanvasWidth() const { return ScreenSize().x; }

// Takes the registry's canvas container first, then the nearest screen root from this object
// upward, and a fixed size if neither exists, so callers get a usable size without a registry.
Vector2 ColoringController::ScreenSize() const {
  if (Data::data())
    if (RectTransform* container = Data::canvasContainer()) return container->rect().size();
  for (Object* o = object(); o; o = o->parent())
    if (RectTransform* rt = RectTransformOf(o); rt && rt->isScreenRoot) return rt->rect().size();
  return {1080, 1920};
}

// ---- the book-cover column ----

void ColoringController::CellUpdate() {
  GridLayout* grid = bookCell.get();
  if (!grid || !Data::data()) return;
  const float H = ScreenSize().y;
  const std::vector<SpritePtr>& covers = Data::covers();
  const float ch = grid->cellSize().y, sy = grid->spacing().y;
  const float n = static_cast<float>(covers.size());
  // Centres the column by splitting the free height into paddings. The sum counts one gap per
  // cover although the last cover has none below it, so the bottom padding gets that extra sy
  // back. With H = 1920 and three covers of 400 with spacing 40, d = 300, top = 305 and bottom =
  // 335; together with 1200 of covers and 80 of gaps that is 1920 again.
  const float d = (H - (ch * n + sy * n)) * 0.5f;
  Padding padding = grid->padding();
  padding.top = static_cast<int>(d) + 5;
  padding.bottom = static_cast<int>(d + sy) - 5;
  grid->SetPadding(padding);

  Ref<ColoringController> self(this);
  for (size_t i = 0; i < covers.size(); ++i) {
    const SpritePtr& cover = covers[i];
    Object* obj = Engine::Current()->CreateObject(cover ? cover->name : "cover", grid->object());
    obj->AddComponent<RectTransform>();
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(cover);
    img->SetColor(Color{1, 1, 1, 1});
    auto* button = obj->AddComponent<Button>();
    obj->AddComponent<Shadow>()->SetEffectDistance({5, -5});
    // A cover whose name has no usable number opens the page of its place in the list, counted
    // from 1.
    const int page = CoverPage(cover ? cover->name : "", static_cast<int>(i) + 1);
    button->onClick.AddListener([self, page] {
      if (ColoringController* c = self.get()) c->SetTitleButtons(c->pageCount, page);
    });

    Object* txt = Engine::Current()->CreateObject("txtCont", obj);
    auto* rt = txt->AddComponent<RectTransform>();
    // Anchored to the cover's bottom edge over its full width, with the pivot at the top: the
    // label is as wide as the cover, 60 high, and hangs 8 units below it.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 1};
    rt->offsetMin = {0, 0};
    rt->offsetMax = {0, 0};
    rt->SetSizeDelta({0, 60});
    rt->SetAnchoredPosition({0, -8});
    auto* shade = txt->AddComponent<Image>();
    if (i < Data::shadeTxts().size()) shade->SetSprite(Data::shadeTxts()[i]);
    shade->SetColor(Color{1, 1, 1, 1});
  }
}

// ---- the thumbnail grid ----

void ColoringController::SetTitleButtons(std::int32_t count, std::int32_t current) {
  // The page is clamped, so a cover numbered past the last page opens the last one. With 20
  // pictures and 9 cells, page 3 starts at 18 and ends at min(20, 27) = 20: two cells are filled
  // and the loop at the end hides the other seven.
  pageCurrent = std::clamp(current, 1, std::max(1, count));
  const int perPage = static_cast<int>(cells.size());
  const int texLength = Data::data() ? Data::texLength() : 0;
  const int first = (pageCurrent - 1) * perPage;
  const int end = std::min(texLength, pageCurrent * perPage);
  const std::shared_ptr<AssetBundle> bundle = Data::data() ? Data::colorBundle() : nullptr;
  const std::vector<std::string> names = Data::data() ? Data::texNames() : std::vector<std::string>{};

  Ref<ColoringController> self(this);
  int c = 0;
  for (int j = first; j < end && c < perPage; ++j, ++c) {
    CellClass& cell = cells[c];
    Object* mainObj = cell.mainObj.get();
    if (!mainObj) continue;
    Button* button = mainObj->GetComponent<Button>();
    // The cells are reused from page to page. Without this, a tap would also open the pictures the
    // cell showed earlier.
    if (button) button->onClick.RemoveAllListeners();
    const std::string& name = j < static_cast<int>(names.size()) ? names[j] : std::string();
    TexturePtr thumb = bundle ? bundle->LoadTexture("thumb_" + name) : nullptr;
    // The name becomes part of a file path, so it has to pass the check first. A thumbnail the
    // user has made then replaces the bundle's.
    if (drawing_files::IsSafePictureName(name)) {
      const std::string userThumb = ThumbPath(name);
      std::error_code ec;
      if (std::filesystem::exists(userThumb, ec)) {
        // A file that does not decode leaves the blank texture of thumbSize.
        const ErrorOr<Picture> pic = drawing_files::ReadPng(userThumb);
        if (!pic) Diagnostics::Report("thumbnail: " + userThumb + " is " + pic.error().message());
        thumb = pic ? MakeTexture(*pic, "drawSave/thumb_" + name)
                    : Texture2D::Create(static_cast<int>(std::lround(thumbSize.x)),
                                        static_cast<int>(std::lround(thumbSize.y)));
      }
    }
    mainObj->SetActive(true);
    if (RawImage* img = cell.img.get()) img->SetTexture(thumb);
    if (Image* frame = mainObj->GetComponent<Image>()) frame->SetColor(Color{0, 0, 0, 0.5f});
    if (button) {
      button->SetInteractable(true);
      button->onClick.AddListener([self, j] {
        if (ColoringController* cc = self.get()) cc->OpenPicture(j);
      });
    }
  }
  // Continues from the c the first loop reached, so just the cells left without a picture are
  // switched off.
  for (; c < perPage; ++c)
    if (Object* o = cells[c].mainObj.get()) o->SetActive(false);
}

void ColoringController::OpenPicture(int j) {
  if (!Data::data() || !Data::colorBundle() || j < 0 || j >= static_cast<int>(Data::texNames().size())) return;
  TexturePtr tex = Data::colorBundle()->LoadTexture(Data::texNames()[j]);
  if (!tex) return;
  LoadImg(tex);
  // LoadImg leaves texCont empty when no picture could be set up; the selection view then stays
  // open.
  if (!texCont) return;
  Show(selectCell, false);
  Show(editingCell, true);
}

// ---- the editing view ----

void ColoringController::LoadImg(const TexturePtr& tex) {
  if (!tex) return;
  texName = tex->name;
  // Emptied first, so that a failed load cannot leave the previous picture under the new name.
  texCont.reset();
  keepUnreadDrawing_ = false;
  if (drawing_files::IsSafePictureName(texName)) {
    const ErrorOr<Picture> pic = drawing_files::ReadPng(DrawingPath(texName));
    if (pic) {
      PictureSource source{pic->width, pic->height, pic->pixels};
      texCont = std::move(DrawableTextureContainer::Create(source, false, false).container);
    } else if (const std::string& why = pic.error().message(); why != "missing") {
      // The bundle picture opens instead; the file stays until the picture is coloured.
      keepUnreadDrawing_ = true;
      Diagnostics::Report("drawing: " + DrawingPath(texName) + " is " + why +
                          "; the picture opens blank and the file is kept until it is coloured");
    }
  }
  // Reached with an empty container when there is no readable drawing; the picture then starts
  // from the bundle's texture.
  if (!texCont) texCont = std::move(DrawableTextureContainer::Create(PictureSource::Of(*tex), 0.8f).container);
  ShowPicture();
  ApplyPictureLayout();
}

void ColoringController::ShowPicture() {
  if (!texCont) return;
  TexturePtr shown = texCont->getTexture();
  if (shown) shown->name = texName;
  if (RawImage* img = imgBase.get()) img->SetTexture(shown);
}

void ColoringController::ApplyPictureLayout() {
  RectTransform* rt = RectTransformOf(imgBase);
  if (!rt || !texCont) return;
  const float W = static_cast<float>(texCont->getWidth()), H = static_cast<float>(texCont->getHeight());
  // The rect gets the picture's size in pixels and is fitted through the scale alone, so one local
  // unit stays one picture pixel. Coloring relies on this when it turns a tap into a pixel.
  rt->SetSizeDelta({W, H});
  RectTransform* parent = RectTransformOf(imgBase->object()->parent());
  if (!parent) {
    // With no parent rect to measure, the picture is scaled to the canvas width: 1080 units for a
    // picture 2160 wide give s = 0.5.
    const float s = CanvasWidth() / W;
    imgBase->object()->transform().SetLocalScale({s, s, s});
    rt->SetAnchoredPosition({0, -0.5f * s * H});
    return;
  }
  // The room the picture has, in its parent's units: the parent's width, from below the top
  // buttons down to the palette's bar.
  const Rect area = parent->rect();
  constexpr float kGap = 16;
  // Starts with the parent's whole height; the buttons above and the palette bar below can only
  // narrow it.
  float top = area.yMax(), bottom = area.yMin();
  for (const Ref<Button>* b : {&btnBack, &btnHome})
    if (RectTransform* r = *b ? RectTransformOf((*b)->object()) : nullptr) {
      // The buttons may sit under other parents, so their edges go through screen coordinates into
      // this parent's units before they are compared.
      const Rect onScreen = r->ScreenRect();
      top = std::min(top, parent->ScreenToLocalPoint({onScreen.center().x, onScreen.yMin()}).y - kGap);
    }
  if (!defColorBtn.empty() && defColorBtn[0])
    if (RectTransform* bar = RectTransformOf(defColorBtn[0]->object()->parent())) {
      const Rect onScreen = bar->ScreenRect();
      bottom = std::max(bottom, parent->ScreenToLocalPoint({onScreen.center().x, onScreen.yMax()}).y + kGap);
    }
  // If the bars leave less than a quarter of the picture's height, their limits are dropped and
  // the whole parent is used: for H = 1000 that happens below 250 units.
  if (top - bottom < H * 0.25f) top = area.yMax(), bottom = area.yMin();
  // Whole and as large as the room allows, centred in it.
  const float s = std::min(area.width / W, (top - bottom) / H);
  // The smaller ratio wins, so neither side sticks out: a picture of 1000 x 800 in a room 900 wide
  // and 1200 high gets min(0.9, 1.5) = 0.9.
  imgBase->object()->transform().SetLocalScale({s, s, s});
  const Vector2 anchor{area.x + area.width * 0.5f * (rt->anchorMin.x + rt->anchorMax.x),
                       area.y + area.height * 0.5f * (rt->anchorMin.y + rt->anchorMax.y)};
  const Vector2 centre{area.center().x, (top + bottom) * 0.5f};
  // The anchored position places the pivot; the picture's centre lies off it by its scaled size.
  const Vector2 pivotOffset{(rt->pivot.x - 0.5f) * s * W, (rt->pivot.y - 0.5f) * s * H};
  // The anchored position counts from the anchor point, hence the subtraction. With anchors and
  // pivot in the middle, a parent reaching from -960 to 960 and a room from -600 to 800, the
  // centre is at 100 and the picture sits 100 above the parent's middle.
  rt->SetAnchoredPosition(centre + pivotOffset - anchor);
}

void ColoringController::OnClicked(Vector2 pos) { OnClickCheck(pos); }

void ColoringController::OnClickCheck(Vector2 pos) {
  // Taps paint just in the editing view, and not while scaleObject is set.
  if (Shown(editingCell) && !scaleObject) Coloring(pos);
}

void ColoringController::Coloring(Vector2 pos) {
  RectTransform* rt = RectTransformOf(imgBase);
  if (!rt || !texCont) return;
  const Vector2 local = rt->ScreenToLocalPoint(pos);
  const int W = texCont->getWidth(), H = texCont->getHeight();
  // The local point counts from the middle of the picture and pixels count from its corner, so
  // half the size is added: in a picture 1000 wide, local x = -500 is pixel 0 and 499 is pixel
  // 999.
  const int x = static_cast<int>(local.x + std::floor(W / 2.0f));
  const int y = static_cast<int>(local.y + std::floor(H / 2.0f));
  // A tap beside the picture returns before the history and the counters are touched.
  if (x < 0 || x > W - 1 || y < 0 || y > H - 1) return;
  texCont->PaintBucketToolWithHistory(x, y, selColor);
  keepUnreadDrawing_ = false;
  ShowPicture();
  // The number of undo steps is capped at 10. Setting urMax to the same value means there is
  // nothing to redo after a new fill, so the redo button goes off.
  urCount = std::min(urCount + 1, 10);
  urMax = urCount;
  SetUndoRedo(true, false);
}

void ColoringController::SetUndoRedo(bool undo, bool redo) {
  if (Button* b = btnUndo.get()) b->SetInteractable(undo);
  if (Button* b = btnRedo.get()) b->SetInteractable(redo);
}

void ColoringController::UndoPressed() {
  if (!texCont) return;
  texCont->Undo([] {});
  ShowPicture();
  // urCount is the number of steps that can still be undone, and urMax its value after the last
  // fill. After three fills both are 3; two undos leave 1, and two redos bring it back to 3, where
  // RedoPressed switches its button off.
  urCount -= 1;
  if (urCount <= 0)
    if (Button* b = btnUndo.get()) b->SetInteractable(false);
  if (Button* b = btnRedo.get(); b && !b->interactable()) b->SetInteractable(true);
}

void ColoringController::RedoPressed() {
  if (!texCont) return;
  texCont->Redo([] {});
  ShowPicture();
  urCount += 1;
  if (urCount == urMax)
    if (Button* b = btnRedo.get()) b->SetInteractable(false);
  if (Button* b = btnUndo.get(); b && !b->interactable()) b->SetInteractable(true);
}

// ---- palette ----

void ColoringController::SelectSlot(int i) {
  if (i < 0 || i >= static_cast<int>(defColorBtn.size()) || i >= static_cast<int>(defColor.size())) return;
  Button* slot = defColorBtn[i].get();
  Object* marker = selectColorImg.get();
  if (slot && marker) {
    const Vector3 p = slot->object()->transform().localPosition();
    // The marker's place also records which slot is selected: SetColor finds the slot by the
    // marker's x plus 10. The marker must therefore move before SetColor is called, or the colour
    // would go to the slot selected before.
    marker->transform().SetLocalPosition({p.x - 10, p.y - 10, marker->transform().localPosition().z});
  }
  SetColor(defColor[i]);
}

void ColoringController::SetColor(const Color& col) {
  if (ColorPicker* p = picker.get()) p->SetColor(col);
  // Over white by alpha: the palette shows what the paint looks like on paper.
  const Color c{col.r + (1 - col.r) * (1 - col.a), col.g + (1 - col.g) * (1 - col.a),
                col.b + (1 - col.b) * (1 - col.a), 1};
  // Half-transparent red (1, 0, 0, 0.5) has become the opaque pink (1, 0.5, 0.5) by now.
  selColor = c.To32();
  if (Image* brush = brushColor.get()) brush->SetColor(selColor);
  if (Object* marker = selectColorImg.get()) {
    const Color shown = brushColor ? brushColor->color() : Color::From32(selColor);
    const float markerX = marker->transform().localPosition().x;
    for (size_t i = 0; i < defColorBtn.size() && i < defColor.size(); ++i) {
      Button* slot = defColorBtn[i].get();
      // An exact comparison works because SelectSlot computed the marker's x by the same
      // subtraction. The y is not looked at, so every slot with this x takes the colour.
      if (!slot || slot->object()->transform().localPosition().x - 10 != markerX) continue;
      if (Image* img = slot->object()->GetComponent<Image>()) img->SetColor(shown);
      defColor[i] = shown;
      // Also stored in the registry, from which OnFirstFrame restores the palette when the screen
      // is opened again.
      if (Data* data = Data::data(); data && i < data->myCol.size()) data->myCol[i] = shown;
    }
  }
  // Pure black is the outline colour; the user never paints with it.
  if (selColor == Rgba32{0, 0, 0, 255}) selColor = Rgba32{1, 1, 1, 255};
}

void ColoringController::SetWhite() {
  // Erasing is painting with white. It bypasses SetColor, so the selected palette slot keeps its
  // colour.
  selColor = DrawableTextureContainer::WHITE;
  ShowBrush();
}

void ColoringController::ShowBrush() {
  // What the next tap paints.
  if (Image* brush = brushColor.get()) brush->SetColor(selColor);
}

// ---- clear, back and home ----

void ColoringController::ClearPressed() {
  Ref<ColoringController> self(this);
  // The question's object is kept in popObj so that BackKey can close it without clearing
  // anything.
  popObj = CanvasManager::StartPop(LocalizationManager::Current().Translate("UI_color_ClearAsk"), [self] {
    ColoringController* c = self.get();
    if (!c) return;
    // Clearing is the user's choice over the picture, as colouring is.
    c->keepUnreadDrawing_ = false;
    Show(c->optionCell, false);
    // Taken from the bundle and not from the saved drawing, so the picture returns to its
    // uncoloured state.
    TexturePtr tex = Data::data() && Data::colorBundle() ? Data::colorBundle()->LoadTexture(c->texName) : nullptr;
    if (tex) {
      // The current container is replaced only once a new one exists, so a failed creation leaves
      // a picture on screen.
      if (auto created = DrawableTextureContainer::Create(PictureSource::Of(*tex), 0.8f); created.container)
        c->texCont = std::move(created.container);
    }
    c->ShowPicture();
    c->ApplyPictureLayout();
    c->urCount = c->urMax = 0;
    c->SetUndoRedo(false, false);
  });
}

void ColoringController::BackPressed() {
  switch (status) {
    case Status::Option: Show(optionCell, false); break;
    case Status::Picker: Show(pickerCell, false); break;
    case Status::Coloring: {
      // Saved before the grid is refilled, because SetTitleButtons reads the user's thumbnails
      // from their files.
      SaveImg();
      SetTitleButtons(pageCount, pageCurrent);
      Show(selectCell, true);
      Show(editingCell, false);
      // Puts the marker and the brush back on slot 7 for the next picture. The marker is moved
      // directly, without SetColor, so no slot is recoloured.
      if (defColorBtn.size() > 7 && defColorBtn[7] && selectColorImg) {
        const Vector3 p = defColorBtn[7]->object()->transform().localPosition();
        selectColorImg->transform().SetLocalPosition({p.x - 10, p.y - 10, 0});
      }
      if (defColor.size() > 7) selColor = defColor[7].To32();
      ShowBrush();
      urCount = urMax = 0;
      SetUndoRedo(false, false);
      break;
    }
    case Status::Selection:
    case Status::Chooser: break;
  }
}

void ColoringController::HomePressed() {
  // In the selection view no picture is being edited, so there is nothing to save.
  if (status != Status::Selection) SaveImg();
  CanvasManager::StartUI(Enums::UI::main);
}

// ---- every frame ----

void ColoringController::OnFrame() {
  // Whatever opens or closes a panel just shows or hides it, and status follows here on the next
  // frame. The option panel counts before the picker if both are visible. This has to run before
  // BackKey, which chooses its action by status.
  if (Shown(editingCell)) {
    ShowOwner(btnBack, true);
    status = Shown(optionCell) ? Status::Option : Shown(pickerCell) ? Status::Picker : Status::Coloring;
  } else {
    ShowOwner(btnHome, true);
    ShowOwner(btnBack, false);
    status = Status::Selection;
  }
  if (Engine::Current()->input().GetKeyDown(KeyCode::Back)) BackKey();
  ZoomFrame();
}

void ColoringController::OnAppClosing() {
  if (Shown(editingCell)) SaveImg();
}

void ColoringController::BackKey() {
  // An open question takes the key press for itself. One already being destroyed is passed over,
  // so the press is not lost on it.
  if (Object* pop = popObj.get(); pop && !pop->pendingDestroy()) {
    Destroy(pop);
    return;
  }
  switch (status) {
    case Status::Chooser:
    case Status::Picker:
    case Status::Option: BackPressed(); break;
    case Status::Coloring:
      // Each press takes back one fill while the container's history has an entry; after that the
      // next press saves and returns to the selection view.
      if (texCont && texCont->getCurrentIndexForHistory() >= 0)
        UndoPressed();
      else
        BackPressed();
      break;
    case Status::Selection: CanvasManager::StartUI(Enums::UI::main); break;
  }
}

}  // namespace arbook

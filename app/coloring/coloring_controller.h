#pragma once
// ColoringController: the colouring-book screen. The selection view shows a column of book
// covers and a grid of picture thumbnails, one grid page per book; the editing view shows one
// picture that each tap flood-fills with the selected colour, with a palette, an eraser, a
// colour-picker panel, an option panel (clear, save, share), undo and redo, and two-finger
// zoom and pan. Leaving a picture keeps it in drawSave/ (or removes it when it holds no
// colour); the option panel exports it, framed, to the gallery or the share sheet.
//
// Sections of the sources: coloring_controller.cpp (creation, first frame, every frame, the
// selection view, the editing view, palette, undo and redo, clear, back and home),
// coloring_controller_zoom.cpp (the two-finger gesture), coloring_controller_save.cpp (saved
// drawings, thumbnails, export and the camera flash).
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "coloring/rgba32.h"
#include "core/cell_class.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/media/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace arbook {

class ColoringController : public Component {
 public:
  const char* Kind() const override { return "ColoringController"; }

  enum class Status : int { Selection = 0, Coloring = 1, Chooser = 2, Picker = 3, Option = 4 };

  // ---- run-time state ----
  Status status = Status::Selection;
  // 1-based; whoever opens the screen may set it before the first frame (0 means 1).
  std::int32_t pageCurrent = 0;
  std::int32_t pageCount = 0;
  std::int32_t imgIndex = 0;
  std::string texName;
  std::unique_ptr<DrawableTextureContainer> texCont;
  Rgba32 selColor{128, 128, 128, 255};
  std::int32_t urCount = 0;
  std::int32_t urMax = 0;
  Ref<Object> scaleObject;
  Ref<Object> popObj;
  Ref<ColorPicker> picker;

  // ---- set by the screen template ----
  Ref<Object> selectCell, editingCell, pickerCell, optionCell, fadeCell;
  Ref<GridLayout> bookCell, displayCell;
  std::vector<CellClass> cells;
  Ref<RawImage> imgBase;
  Ref<Image> backWhite;
  Ref<Image> brushColor;
  Ref<Object> selectColorImg;
  std::vector<Color> defColor;
  std::vector<Ref<Button>> defColorBtn;
  Ref<Image> colorTitle, setTitle;
  Ref<Text> txtClear, txtSave, txtShare;
  Ref<Button> btnHome, btnBack, btnPalette, btnEraser, btnOption, btnUndo, btnRedo;
  SpritePtr titleChn, titleEng, titleKor;
  Vector2 thumbSize{256, 256};
  float scaleMin = 0.65f;
  float scaleMax = 2.0f;
  // Export: the drawing's size inside the frame, the frame, and the flash overlay.
  std::array<int, 2> saveSize{1000, 1000};
  Ref<Image> screenCell;
  Ref<Image> fadeBack, fadeFlash;
  Ref<RawImage> fadeImage;
  float flashTime = 0.5f;
  float waitTime = 0.5f;
  // Export files to delete when the screen goes; code-owned.
  std::vector<std::string> deleteList;
  // The local date and time the export name is made from; tests set their own.
  std::function<std::tm()> localTime;

  // ---- bound in the template ----
  void OnClicked(Vector2 pos);
  void SetColor(const Color& col);
  void SetWhite();
  void BackPressed();
  void HomePressed();
  void ClearPressed();
  void SaveImage(bool isShare);

  // ---- internal, reachable for the screen's own wiring and for tests ----
  void OnClickCheck(Vector2 pos);
  void Coloring(Vector2 pos);
  void SetTitleButtons(std::int32_t count, std::int32_t current);
  void CellUpdate();
  void LoadImg(const TexturePtr& tex);
  void SelectSlot(int i);
  void UndoPressed();
  void RedoPressed();
  // Opens picture j of the bundle, as a click on its thumbnail does.
  void OpenPicture(int j);

  // ---- saved drawings and export ----
  void SaveImg();
  void SaveThumb(const TexturePtr& tex);
  Routine CameraFlash(std::function<void()> mid, std::function<void()> done);

  // "{data}/drawSave/{name}.png" and "{data}/drawSave/thumb_{name}.png".
  static std::string DrawingPath(const std::string& name);
  static std::string ThumbPath(const std::string& name);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  // Closing the app keeps an open picture as leaving it does.
  void OnAppClosing() override;
  void OnDestroy() override;

 private:
  // The picture, whole and centred between the top buttons and the palette.
  void ApplyPictureLayout();
  void ShowPicture();
  // The brush swatch shows selColor.
  void ShowBrush();
  float CanvasWidth() const;
  Vector2 ScreenSize() const;
  void SizeThumbnailGrid();
  void ZoomFrame();
  void BeginResizer(Object& picture, Vector2 centre);
  void WheelZoom(float notches);
  static constexpr float kWheelZoomStep = 0.1f;
  void EndGesture();
  void BackKey();
  void SetUndoRedo(bool undo, bool redo);

  // Exports whose flash has not ended yet: they are removed with the screen as well, so that
  // leaving during a flash leaves no file behind.
  std::vector<std::string> exportsInFlight_;
  // The open picture's saved drawing exists but could not be read: leaving without colouring
  // keeps its files as they are.
  bool keepUnreadDrawing_ = false;
};

}  // namespace arbook

#pragma once
// The few widget shapes the permission and start-up screens are built from (portrait screen,
// pixels, origin bottom left). The base scene does not exist yet when these screens show, so
// they carry their own canvas.
#include <string>

#include "platform/ui/button.h"
#include "platform/engine/color.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/engine/scene.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace arbook::startup_ui {

// The colour of every text of the app's screens.
inline constexpr Color32 kTextColor{89, 37, 2, 255};

// A root canvas standing for the screen, with a plain background.
Object* CreateCanvas(Scene& scene, Color32 background);
// A UI object placed by anchors and offsets inside its parent.
Object* Place(const std::string& name, Object* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
              Vector2 offsetMax);
Image* AddPanel(Object* obj, Color32 color);
Text* AddText(Object* obj, const std::string& text, const FontPtr& font, int size, TextAnchor alignment);
// A button with a background and a label text as its first child.
Button* CreateButton(const std::string& name, Object* parent, Vector2 anchor, Vector2 size, const std::string& label,
                     const FontPtr& font);
// A horizontal bar from 0 to 1 that shows a value and takes no input.
Slider* CreateProgressBar(const std::string& name, Object* parent, Vector2 anchor, Vector2 size);

}  // namespace arbook::startup_ui

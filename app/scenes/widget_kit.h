#pragma once
// The one widget kit every template and scene builder uses: UI rectangles placed by anchors and
// offsets (portrait screen, pixels, origin bottom left), and the widgets on them, each set up
// the way the app's screens use them. Every text it makes wears the app's text colour.
#include <memory>
#include <string>

#include "platform/engine/color.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace arbook::widget_kit {

// A template's root: fills its parent.
std::unique_ptr<Object> Root(const std::string& name);
// A root canvas standing for the screen, with a plain background, for the scenes that show
// before the base scene (and its canvas) exists.
Object* CreateCanvas(Scene& scene, Color background);
// A rectangle under parent by anchors, offsets and pivot.
Object* Area(Object* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
             Vector2 offsetMax, Vector2 pivot = {0.5f, 0.5f});
// A fixed-size rectangle centred `pos` pixels from an anchor point of the parent.
Object* Box(Object* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size);
// Fills the parent.
Object* Fill(Object* parent, const std::string& name);
// A rectangle along the parent's top edge, `top` pixels down and `height` tall, with side
// margins; its pivot is its top so a change of height grows it downward.
Object* TopStrip(Object* parent, const std::string& name, float top, float height, float margin = 0);

// The picture ui/NAME of the app's assets.
SpritePtr Picture(const std::string& name);

Image* AddImage(Object* obj, const SpritePtr& sprite, bool preserveAspect = false);
Image* AddColor(Object* obj, Color color);
// A fixed-size text in the English font until a screen sets its language's font.
Text* AddText(Object* obj, const std::string& text, int size, TextAnchor alignment = TextAnchor::MiddleCenter);
// A fixed-size text in a chosen font, for screens that pick their language's font themselves.
Text* AddText(Object* obj, const std::string& text, const FontPtr& font, int size, TextAnchor alignment);
// A text that sizes itself to fit between min and max.
Text* AddFitText(Object* obj, const std::string& text, int minSize, int maxSize,
                 TextAnchor alignment = TextAnchor::MiddleCenter);
// A button drawn by a picture.
Button* AddButton(Object* obj, const SpritePtr& sprite);
// A button of `size` centred on an anchor point of the parent, drawn by the big popup button's
// picture, with its label text (which takes no press) as its first child "Text".
Button* AddLabelButton(Object* parent, const std::string& name, Vector2 anchor, Vector2 size,
                       const std::string& label, const FontPtr& font);
// A horizontal bar from 0 to 1 centred on an anchor point: it shows a value and takes no input.
Slider* AddProgressBar(Object* parent, const std::string& name, Vector2 anchor, Vector2 size);

}  // namespace arbook::widget_kit

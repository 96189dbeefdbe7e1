/*
 * Keeps a chosen index into a list of options and shows that option in the caption. Show builds
 * the popup from scratch out of the template: it clones the template, clones the item once per
 * option, wires each toggle to OnItemChosen and puts a blocker beneath. Choosing an item goes
 * through Set, which updates the caption before telling listeners, and then Hide, which destroys
 * list and blocker. The handles to the open popup are kept apart from the settings, so a copy
 * starts closed.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

namespace arbook {

namespace {

// The blocker takes one less, 29999, so it covers canvases of lower order but not the list.
constexpr int kListSortingOrder = 30000;

// The sibling indices leading from root down to node; false when node is not under root.
bool PathFrom(const Object* root, const Object* node, std::vector<int>& path) {
  path.clear();
  for (const Object* o = node; o != root; o = o->parent()) {
    if (!o) return false;
    // Collected from node upward, hence the reversal below. When node is root the path is empty
    // and Follow returns the copy's root itself.
    path.push_back(o->GetSiblingIndex());
  }
  std::reverse(path.begin(), path.end());
  return true;
}

Object* Follow(Object* root, const std::vector<int>& path) {
  Object* o = root;
  for (int i : path) {
    if (!o) return nullptr;
    o = o->GetChild(i);
  }
  return o;
}

// The object in `copyRoot` that stands where `node` stands in `sourceRoot`, or null.
Object* Counterpart(const Object* sourceRoot, const Object* node, Object* copyRoot) {
  std::vector<int> path;
  if (!node || !PathFrom(sourceRoot, node, path)) return nullptr;
  return Follow(copyRoot, path);
}

}  // namespace

void Dropdown::SetOptions(std::vector<DropdownOption> options) {
  settings_.options = std::move(options);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) settings_.options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  // Resets the value without calling onValueChanged.
  settings_.options.clear();
  settings_.value = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::Set(int v, bool notify) {
  // With 3 options, 7 becomes 2. With none, the inner max keeps the upper bound at 0 instead of
  // -1, so the range stays valid.
  v = std::clamp(v, 0, std::max(0, static_cast<int>(settings_.options.size()) - 1));
  if (v == settings_.value) return;
  settings_.value = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(settings_.value);
}

void Dropdown::RefreshShownValue() {
  const std::vector<DropdownOption>& options = settings_.options;
  const int value = settings_.value;
  // SetOptions does not touch the value, so it can lie past the end of a shorter list; the caption
  // is then blank and its image disabled.
  const DropdownOption* shown = value >= 0 && value < static_cast<int>(options.size()) ? &options[value] : nullptr;
  if (Text* t = settings_.captionText.get()) t->SetText(shown ? shown->text : std::string());
  if (Image* img = settings_.captionImage.get()) {
    img->SetSprite(shown ? shown->image : nullptr);
    img->SetEnabled(img->sprite() != nullptr);
  }
}

void Dropdown::SetCaptionText(Text* t) {
  settings_.captionText = t;
  RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* i) {
  settings_.captionImage = i;
  RefreshShownValue();
}

bool Dropdown::IsExpanded() const { return list() != nullptr; }

Object* Dropdown::list() const {
  Object* l = list_.get();
  // A destroyed object can still be reached until the frame ends, so a list awaiting destruction
  // counts as closed.
  return l && !l->pendingDestroy() ? l : nullptr;
}

std::vector<Toggle*> Dropdown::items() const {
  std::vector<Toggle*> out;
  if (!list()) return out;
  for (auto& r : items_)
    if (Toggle* t = r.get()) out.push_back(t);
  return out;
}

void Dropdown::OnCreate() {
  if (Object* t = settings_.templateObject.get()) t->SetActive(false);
  RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  Show();
}

void Dropdown::Show() {
  if (!IsInteractable() || IsExpanded()) return;
  Object* tmpl = settings_.templateObject.get();
  Engine* engine = Engine::Current();
  if (!tmpl || !tmpl->parent() || !engine) {
    Diagnostics::Report("dropdown " + object()->name + " has no template to open");
    return;
  }
  // The item is the object with a Toggle that holds the item text (or the template's first
  // Toggle when no item text is set).
  Object* itemSource = nullptr;
  if (Text* t = settings_.itemText.get()) {
    // Climbs from the text and stops above the template, so the template itself may serve as the
    // item.
    for (Object* o = t->object(); o && o != tmpl->parent(); o = o->parent())
      if (o->GetComponent<Toggle>()) {
        itemSource = o;
        break;
      }
  } else if (Toggle* tg = tmpl->GetComponentInChildren<Toggle>(true)) {
    itemSource = tg->object();
  }
  // Counterpart finds the item in the copy by its path below the template, so an item outside it
  // cannot be used.
  if (!itemSource || (itemSource != tmpl && !itemSource->IsChildOf(tmpl))) {
    Diagnostics::Report("dropdown " + object()->name + ": the template has no item with a Toggle");
    return;
  }

  // Copies start inactive, so nothing in them runs before they are named and filled in.
  tmpl->SetActive(false);
  Object* listObj = engine->Clone(*tmpl, tmpl->parent());
  listObj->name = "Dropdown List";
  if (!listObj->GetComponent<Canvas>()) listObj->AddComponent<Canvas>();
  Canvas* listCanvas = listObj->GetComponent<Canvas>();
  listCanvas->SetOverrideSorting(true);
  listCanvas->SetSortingOrder(kListSortingOrder);

  // The clone has the template's child order, so the same sibling indices lead to the matching
  // item.
  Object* itemInList = Counterpart(tmpl, itemSource, listObj);
  Object* content = itemInList ? itemInList->parent() : nullptr;
  if (!itemInList || !content) {
    engine->Destroy(listObj);
    return;
  }
  const Text* srcText = settings_.itemText.get();
  const Image* srcImage = settings_.itemImage.get();
  Toggle* srcToggle = itemSource->GetComponent<Toggle>();
  const Graphic* srcCheck = srcToggle ? srcToggle->graphic() : nullptr;

  // Items hang from the content's top edge, one item height apart, the first where the
  // template's item is.
  RectTransform* itemRect = RectTransformOf(itemInList);
  RectTransform* contentRect = RectTransformOf(content);
  float itemHeight = itemRect ? itemRect->rect().height : 0;
  float topMargin = 0;
  // Example: a content top at 0 and an item top at -4 give a margin of 4. With height 20, item 2
  // then spans -44 to -64, and for three options a content height of 28 grows to 68.
  if (itemRect && contentRect)
    topMargin = contentRect->rect().yMax() - (itemRect->LocalPivotPosition().y + itemRect->rect().yMax());
  items_.clear();
  // The listeners hold this handle rather than a bare pointer, and do nothing once the dropdown is
  // gone.
  Ref<Dropdown> self(this);
  for (int i = 0; i < static_cast<int>(settings_.options.size()); ++i) {
    const DropdownOption& opt = settings_.options[i];
    Object* item = engine->Clone(*itemInList, content);
    item->name = "Item " + std::to_string(i) + ": " + opt.text;
    item->SetActive(true);
    if (RectTransform* rt = RectTransformOf(item); rt && contentRect) {
      // Anchored to the top edge, the items keep their distance from it when the content is
      // resized below.
      rt->anchorMin.y = rt->anchorMax.y = 1;
      rt->offsetMax.y = -(topMargin + itemHeight * static_cast<float>(i));
      rt->offsetMin.y = rt->offsetMax.y - itemHeight;
    }
    // The path is taken relative to the item. With no item text, or one outside the item, the
    // result is null and the label is left as cloned.
    if (Object* o = Counterpart(itemSource, srcText ? srcText->object() : nullptr, item))
      if (Text* t = o->GetComponent<Text>()) t->SetText(opt.text);
    if (Object* o = Counterpart(itemSource, srcImage ? srcImage->object() : nullptr, item))
      if (Image* img = o->GetComponent<Image>()) {
        img->SetSprite(opt.image);
        img->SetEnabled(opt.image != nullptr);
      }
    Toggle* toggle = item->GetComponent<Toggle>();
    if (!toggle) toggle = item->AddComponent<Toggle>();
    if (Object* o = Counterpart(itemSource, srcCheck ? srcCheck->object() : nullptr, item))
      toggle->SetGraphic(o->GetComponent<Graphic>());
    else
      toggle->SetGraphic(nullptr);
    // Set silently and before the listener is added, so marking the current option does not count
    // as a choice.
    toggle->SetIsOnWithoutNotify(i == settings_.value);
    toggle->onValueChanged.RemoveAllListeners();
    // The new state is ignored: switching an item off chooses it just as switching it on does.
    toggle->onValueChanged.AddListener([self, i](bool) {
      if (Dropdown* d = self.get()) d->OnItemChosen(i);
    });
    items_.push_back(toggle);
  }
  // The pattern item had to stay until every clone was made; it remains in the content, hidden and
  // absent from items_.
  itemInList->SetActive(false);
  // The content grows to hold every item, keeping the template's margins around the item.
  if (contentRect && !settings_.options.empty())
    contentRect->SetSizeWithCurrentAnchors(
        false, contentRect->rect().height + itemHeight * (static_cast<float>(settings_.options.size()) - 1));

  // A full-screen blocker just under the list closes it when the user presses anywhere else.
  Canvas* own = CanvasOf(object());
  // With no canvas above the dropdown there is no blocker, and the list closes by a choice or a
  // call to Hide.
  if (own) {
    Object* rootObj = own->rootCanvas()->object();
    Object* blocker = engine->CreateObject("Blocker", rootObj);
    blocker->AddComponent<RectTransform>()->Stretch();
    Canvas* bc = blocker->AddComponent<Canvas>();
    bc->SetOverrideSorting(true);
    bc->SetSortingOrder(kListSortingOrder - 1);
    // Fully transparent, but needed: the raycast hits graphics only, so without an image the
    // button would get no clicks.
    blocker->AddComponent<Image>()->SetColor(Color{0, 0, 0, 0});
    blocker->AddComponent<Button>()->onClick.AddListener([self] {
      if (Dropdown* d = self.get()) d->Hide();
    });
    blocker_ = blocker;
  }
  // Recorded only when complete, so IsExpanded stays false through the early returns above.
  list_ = listObj;
  listObj->SetActive(true);
}

void Dropdown::OnItemChosen(int index) {
  // Clicking the item that is already on may have switched it off; this restores its mark.
  if (index < static_cast<int>(items_.size()))
    if (Toggle* t = items_[index].get()) t->SetIsOnWithoutNotify(true);
  // Choosing the current option returns early from Set, so the list closes without onValueChanged.
  Set(index, true);
  Hide();
}

void Dropdown::Hide() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (Object* l = list_.get()) engine->Destroy(l);
  // The blocker hangs from the root canvas, not from the list, so it has to be destroyed
  // separately.
  if (Object* b = blocker_.get()) engine->Destroy(b);
  list_.reset();
  blocker_.reset();
  items_.clear();
}

bool Dropdown::CloneTo(Object& target) const {
  auto* d = target.AddComponent<Dropdown>();
  CopySelectableTo(*d);
  // The handles still point at the source's objects here; RemapRefs redirects those that lie
  // inside the copied subtree.
  d->settings_ = settings_;
  return true;
}

void Dropdown::OnDestroy() {
  // The blocker lies outside the dropdown's own subtree and would otherwise stay behind, covering
  // the screen.
  Hide();
  Selectable::OnDestroy();
}

void Dropdown::RemapRefs(const RefRemap& remap) {
  Selectable::RemapRefs(remap);
  settings_.RemapRefs(remap);
}

}  // namespace arbook

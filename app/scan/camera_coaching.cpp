#include "scan/camera_coaching.h"

#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/service.h"
#include "platform/services/ar_kit.h"
#include "platform/services/localization.h"
#include "platform/services/trackable.h"

namespace arbook {

namespace {

// Measured on camera pictures of printed pages: below these a picture is too dark to show a
// page's detail, too blurred for its keypoints, a candidate too small or too steep to match.
constexpr float kDarkBrightness = 40;
constexpr float kBlurredSharpness = 0.4f;
constexpr float kMinContrast = 1.5f;
constexpr float kSmallCandidate = 0.3f;
constexpr float kSteepDegrees = 55;
// Detail in no more than this share of the picture, with nothing matched: a small page.
constexpr float kSmallSpread = 0.3f;

bool Shows(const Ref<Object>& o) { return o && o->activeInHierarchy(); }

}  // namespace

CameraCoaching::Hint CameraCoaching::Choose(const CameraViewMeasure& m) {
  if (!m.valid) return Hint::None;
  if (m.brightness < kDarkBrightness) return Hint::TooDark;
  // Coarse detail without the fine: something there, smeared. (Little detail at any scale is
  // a plain surface, not a blurred page.) A candidate's outline in such a picture says little.
  if (m.contrast >= kMinContrast && m.sharpness < kBlurredSharpness) return Hint::TooBlurred;
  if (m.candidate && m.candidateSize < kSmallCandidate) return Hint::TooSmall;
  if (m.candidate && m.candidateTilt > kSteepDegrees) return Hint::TooSteep;
  if (m.contrast < kMinContrast && m.keypointSpread <= 0) return Hint::NothingPageLike;
  if (m.keypointSpread > 0 && m.keypointSpread < kSmallSpread) return Hint::TooSmall;
  return Hint::NothingPageLike;
}

const char* CameraCoaching::Key(Hint hint) {
  switch (hint) {
    case Hint::TooDark: return "UI_scan_CoachDark";
    case Hint::TooBlurred: return "UI_scan_CoachBlurred";
    case Hint::TooSmall: return "UI_scan_CoachSmall";
    case Hint::TooSteep: return "UI_scan_CoachSteep";
    case Hint::NothingPageLike: return "UI_scan_CoachNoPage";
    case Hint::None: break;
  }
  return "";
}

void CameraCoaching::OnFrame() {
  ArKit* kit = Service<ArKit>::Get();
  ObjectTracker* tracker = kit ? kit->GetObjectTracker() : nullptr;
  bool watching = kit && tracker && tracker->IsActive() && Shows(cameraView) && !Shows(playCell) && !Shows(listCell);
  if (watching)
    for (Trackable* t : kit->GetTrackables())
      if (t->status() != TrackableStatus::NoPose) watching = false;  // a page is recognised
  if (!watching) {
    unrecognised_ = 0;
    Show(Hint::None);
    return;
  }
  unrecognised_ += Engine::Current() ? Engine::Current()->deltaTime() : 0;
  Show(unrecognised_ >= delay ? Choose(kit->ViewMeasure()) : Hint::None);
}

void CameraCoaching::Show(Hint hint) {
  Text* text = line.get();
  if (!text) return;
  if (hint == shown_ && text->object()->activeSelf() == (hint != Hint::None)) return;
  shown_ = hint;
  if (hint != Hint::None) {
    text->SetText(LocalizationManager::Current().Translate(Key(hint)));
    if (Data::data()) text->SetFont(Data::font());
  }
  text->object()->SetActive(hint != Hint::None);
}

}  // namespace arbook

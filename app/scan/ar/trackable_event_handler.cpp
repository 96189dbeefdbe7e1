#include "scan/ar/trackable_event_handler.h"

#include "core/data.h"
#include "core/page_loader.h"
#include "platform/engine/collider.h"
#include "platform/engine/object.h"
#include "platform/render/renderer.h"

namespace arbook {

namespace {

// Connects the Trackable on the same object to the scan screen: it subscribes at the first frame
// and unsubscribes at destruction, with its own pointer as the key for both. A status change first
// switches the content under the target and then calls the scan screen, if Data has one. An object
// without a Trackable stays idle.
std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

void TrackableEventHandler::OnFirstFrame() {
  Trackable* trackable = object()->GetComponent<Trackable>();
  if (!trackable) return;
  trackable_ = trackable;
  trackable->RegisterStatusHandler(
      this, [this](TrackableStatus previous, TrackableStatus next) { OnTrackableStateChanged(previous, next); });
  targetName = trackable->targetName();
}

void TrackableEventHandler::OnDestroy() {
  if (Trackable* trackable = trackable_.get()) trackable->UnregisterStatusHandlers(this);
}

void TrackableEventHandler::OnTrackableStateChanged(TrackableStatus previous, TrackableStatus next) {
  // Every change into a recognised status is a new found event, tracked to extended tracked
  // too, so the previous status is not looked at.
  (void)previous;
  // The test relies on the enum's numeric values: 2, 3 and 4 count as found, while 1 or 5 leads to
  // lost.
  const int status = static_cast<int>(next);
  if (status >= 2 && status <= 4 && !PageLoader::isMoviePlay)
    OnTrackingFound();
  else
    OnTrackingLost();
}

void TrackableEventHandler::OnTrackingFound() {
  SwitchContent(true);
  // The name goes out in upper case, while targetName keeps the database's spelling.
  if (PageLoader* scan = Data::pageLoader()) scan->LoadPage(UpperCase(targetName), false, object());
}

void TrackableEventHandler::OnTrackingLost() {
  SwitchContent(false);
  if (PageLoader* scan = Data::pageLoader()) scan->RelocateModel();
}

void TrackableEventHandler::SwitchContent(bool enabled) {
  for (Renderer* r : object()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(enabled);
  for (Collider* c : object()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(enabled);
}

}  // namespace arbook

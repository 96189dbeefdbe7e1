// The scan screen's back key and its part in closing the app: the desktop's Escape does what
// the screen's own close buttons do, and a window closed mid-recording keeps what StopRecord
// keeps.
#include "scan/scan_controller.h"

namespace arbook {

namespace {
bool Open(const Ref<Object>& obj) { return obj && obj->activeSelf(); }
}  // namespace

void ScanController::BackKey() {
  // A character stage over the screen has its own rule; the book list over the menu is the
  // menu's, where the back key asks nothing.
  if (charObj || listShow) return;
  if (Open(listCell))
    CloseList();
  else if (Open(playCell))
    Close();
  else
    Home();
}

void ScanController::OnAppClosing() { StopRecord(); }

}  // namespace arbook

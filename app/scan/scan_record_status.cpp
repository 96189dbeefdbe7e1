// The playback states of the scan screen as the playback view shows them (the three buttons,
// their mirrors and the slider) and as the shared video player and the page's recording player
// follow them; the recording state captures the microphone through the voice recorder.
#include "content/video_manager.h"
#include "core/data.h"
#include "platform/engine/object.h"
#include "platform/media/video_player.h"
#include "scan/scan_controller.h"
#include "scan/scan_recorder.h"

namespace arbook {

namespace {

using Status = Enums::recordStatus;

// Prefers the player the video manager refers to and falls back to the component on the manager's
// own object. The result may be null, so callers have to check it.
VideoPlayer* SharedPlayer() {
  if (!Data::data()) return nullptr;
  VideoManager* videos = Data::videoManager();
  if (!videos) return nullptr;
  if (VideoPlayer* player = videos->player.get()) return player;
  return videos->object()->GetComponent<VideoPlayer>();
}

// A hidden slot loses its picture as well as being switched off, so a mirror made from it
// afterwards is empty too.
void SetSlot(Image* slot, const SpritePtr& sprite, bool shown) {
  if (!slot) return;
  slot->SetSprite(shown ? sprite : nullptr);
  slot->object()->SetActive(shown);
}

void Mirror(Image* mirror, const Image* slot, bool withColor) {
  if (!mirror || !slot) return;
  mirror->SetSprite(slot->sprite());
  mirror->object()->SetActive(slot->object()->activeSelf());
  if (withColor) mirror->SetColor(slot->color());
  // A tap on the mirror acts as its button, so it can be used exactly when the button can.
  if (Button* to = mirror->object()->GetComponent<Button>())
    if (const Button* from = slot->object()->GetComponent<Button>()) to->SetInteractable(from->interactable());
}

// Gives the images of those names among the collected ones a noted colour (and the same at
// alpha 0 as their transparent colour).
void SetNoted(const std::vector<Ref<Image>>& imgs, std::vector<Color>& origin, std::vector<Color>& trans,
              const char* button, const char* mirror, Color noted) {
  for (std::size_t i = 0; i < imgs.size(); ++i) {
    Image* img = imgs[i].get();
    if (!img || (img->object()->name != button && img->object()->name != mirror)) continue;
    origin[i] = noted;
    trans[i] = Color{noted.r, noted.g, noted.b, 0};
  }
}

void SetUsable(Image* slot, bool usable) {
  if (!slot) return;
  if (Button* b = slot->object()->GetComponent<Button>()) b->SetInteractable(usable);
}

}  // namespace

void ScanRecorder::SetRightButton(bool hasRecord) {
  const Color noted = hasRecord ? Color{1, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1};
  SetNoted(owner_.playImgs, owner_.imgOrigin, owner_.imgTrans, "btn_PosRight", "imgPosRight", noted);
  SetUsable(owner_.recSlotRight.get(), hasRecord);
}

void ScanRecorder::SetMidButton(bool canRecord) {
  // Grey, as the right button without a recording, but still usable: a tap tries again (the
  // microphone may have been plugged in or allowed since) and says why it cannot record.
  SetNoted(owner_.playImgs, owner_.imgOrigin, owner_.imgTrans, "btn_PosMid", "imgPosMid",
           canRecord ? Color{1, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1});
}

void ScanRecorder::RecordController(Enums::recordStatus status) {
  Slider* slider = owner_.playSlide.get();
  if (owner_.playInfo.size() == 1) {
    SetRightButton(static_cast<bool>(owner_.playInfo.front().record));
    SetMidButton(micFailure == CaptureFailure::None);

    SpritePtr left = owner_.normalPlaySP, mid = owner_.recordRunSP, right = owner_.voicePlaySP;
    bool sides = true, usable = true;
    switch (status) {
      case Status::nothing:
      case Status::allStop:
        usable = false;
        break;
      case Status::normalPlay:
        left = owner_.normalPauseSP;
        break;
      case Status::normalPause:
      case Status::voicePause:
        break;
      case Status::voicePlay:
        right = owner_.normalPauseSP;
        break;
      case Status::recording:
        mid = owner_.recordStopSP;
        sides = false;
        usable = false;
        break;
    }
    SetSlot(owner_.recSlotLeft.get(), left, sides);
    SetSlot(owner_.recSlotMid.get(), mid, true);
    SetSlot(owner_.recSlotRight.get(), right, sides);
    if (slider) slider->SetInteractable(usable);
    Mirror(owner_.recImgLeft.get(), owner_.recSlotLeft.get(), false);
    Mirror(owner_.recImgMid.get(), owner_.recSlotMid.get(), false);
    Mirror(owner_.recImgRight.get(), owner_.recSlotRight.get(), true);
  } else if (owner_.playInfo.size() >= 2) {
    // Here the middle button pauses; the microphone plays no part.
    SetMidButton(true);
    if (status == Status::normalPlay || status == Status::voicePlay) {
      if (Image* mid = owner_.recSlotMid.get()) mid->SetSprite(owner_.normalPauseSP);
      if (slider) slider->SetInteractable(true);
    } else if (status == Status::normalPause || status == Status::voicePause) {
      if (Image* mid = owner_.recSlotMid.get()) mid->SetSprite(owner_.normalPlaySP);
      if (slider) slider->SetInteractable(false);
    }
    if (Image* mid = owner_.recSlotMid.get()) mid->object()->SetActive(true);
    Mirror(owner_.recImgMid.get(), owner_.recSlotMid.get(), false);
    for (Image* side :
         {owner_.recSlotLeft.get(), owner_.recSlotRight.get(), owner_.recImgLeft.get(), owner_.recImgRight.get()})
      SetSlot(side, nullptr, false);
  }

  VideoPlayer* player = SharedPlayer();
  AudioSource* voice = owner_.targetSource.get();
  auto soundOn = [player] {
    player->audioOutputMode = VideoAudioOutputMode::Direct;
    player->SetDirectAudioVolume(0, 1);
  };
  switch (status) {
    case Status::nothing:
    case Status::allStop:
      if (player) {
        soundOn();
        player->Stop();
      }
      if (voice) {
        voice->volume = 1;
        voice->Stop();
      }
      if (isRecording) StopRecord();
      break;
    case Status::normalPlay:
      if (player) {
        soundOn();
        player->Play();
      }
      if (voice) {
        voice->volume = 0;
        voice->Stop();
      }
      break;
    case Status::normalPause:
      if (player) player->Pause();
      if (voice) {
        voice->volume = 0;
        voice->Stop();
      }
      break;
    case Status::voicePlay:
      if (player) {
        soundOn();
        player->Play();
      }
      if (voice) {
        voice->volume = 1;
        if (voice->paused()) {
          voice->UnPause();
        } else {
          voice->Play();
        }
      }
      break;
    case Status::voicePause:
      if (player) player->Pause();
      if (voice) {
        voice->volume = 1;
        voice->Pause();
      }
      break;
    case Status::recording:
      if (player) {
        player->audioOutputMode = VideoAudioOutputMode::None;
        player->SetDirectAudioVolume(0, 0);
        player->Play();
      }
      if (voice) {
        voice->volume = 0;
        voice->Stop();
      }
      StartRecord();
      // Without a capture (no microphone, the permission refused) the recording ends at once
      // and nothing is written, so the page's old recording stays.
      if (!isRecording) {
        recordStatus = Status::allStop;
        RecordController(Status::allStop);
        TellCannotRecord(micFailure);
      }
      break;
  }
}

}  // namespace arbook

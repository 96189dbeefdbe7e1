// The three playback buttons (narration, record, my voice) and the voice recorder: a capture of
// the microphone for the whole page, saved as the page's WAV file and handed to the page's
// recording player.
#include <cmath>

#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/media/video_player.h"
#include "platform/media/wav.h"
#include "platform/services/application.h"
#include "platform/services/localization.h"
#include "platform/services/microphone.h"
#include "scan/scan_controller.h"
#include "scan/scan_recorder.h"
#include "shell/canvas_manager.h"
#include "shell/popup_controller.h"

namespace arbook {

namespace {

using Status = Enums::recordStatus;

}  // namespace

ScanRecorder::ScanRecorder(ScanController& owner) : owner_(owner) {}

std::string ScanRecorder::RecordPath(const std::string& pageName) {
  const std::string book = pageName.substr(0, pageName.find('_'));
  return Application::persistentDataPath() + "/record/" + book + "/" + pageName + ".wav";
}

void ScanRecorder::RecordStatus(Enums::recordStatus status) {
  recordStatus = status;
  RecordController(status);
}

namespace {

// Back to the start of the video: a player that is not at 0 is stopped.
void Rewind() {
  if (VideoPlayer* player = ScanController::SharedVideoPlayer(); player && player->time() != 0) player->Stop();
}

}  // namespace

void ScanRecorder::PosLeft() {
  switch (recordStatus) {
    case Status::nothing:
    case Status::allStop:
    case Status::voicePlay:
    case Status::voicePause:
      Rewind();
      RecordStatus(Status::normalPlay);
      break;
    case Status::normalPlay:
      RecordStatus(Status::normalPause);
      break;
    case Status::normalPause:
      RecordStatus(Status::normalPlay);
      break;
    case Status::recording:
      break;
  }
}

void ScanRecorder::PosMid() {
  if (owner_.isPlayAll) {
    switch (recordStatus) {
      case Status::normalPlay:
        RecordStatus(Status::normalPause);
        break;
      case Status::normalPause:
        RecordStatus(Status::normalPlay);
        break;
      case Status::voicePlay:
        RecordStatus(Status::voicePause);
        break;
      case Status::voicePause:
        RecordStatus(Status::voicePlay);
        break;
      default:
        break;
    }
    return;
  }
  if (recordStatus == Status::recording) {
    RecordStatus(Status::allStop);
    return;
  }
  Rewind();
  RecordStatus(Status::recording);
}

void ScanRecorder::PosRight() {
  switch (recordStatus) {
    case Status::nothing:
    case Status::allStop:
    case Status::normalPlay:
    case Status::normalPause:
      Rewind();
      RecordStatus(Status::voicePlay);
      break;
    case Status::voicePlay:
      RecordStatus(Status::voicePause);
      break;
    case Status::voicePause:
      RecordStatus(Status::voicePlay);
      break;
    case Status::recording:
      break;
  }
}

void ScanRecorder::StartRecord() {
  isRecording = true;
  recAudio = nullptr;
  if (owner_.playInfo.empty()) {
    isRecording = false;
    return;
  }
  const ScanData& page = owner_.playInfo.front();
  // A record without a length plays by its clip's own length, and is recorded by it too.
  const double length = page.length > 0 ? page.length : (page.clip ? page.clip->length : 0);
  const MicrophoneCapture capture = Microphone::Start(static_cast<int>(std::ceil(length)), kRecordFrequency);
  if (!capture.ok()) {
    isRecording = false;
    micFailure = capture.failure;
    return;
  }
  micFailure = CaptureFailure::None;
  recAudio = capture.clip;
}

void ScanRecorder::TellCannotRecord(CaptureFailure why) {
  const char* key = nullptr;
  switch (why) {
    case CaptureFailure::PermissionRefused:
      key = "UI_MicRefused";
      break;
    case CaptureFailure::NoMicrophone:
      key = "UI_NoMic";
      break;
    case CaptureFailure::None:
    case CaptureFailure::BadRequest:
      break;
  }
  if (!key || !Data::data()) return;
  const std::string text = LocalizationManager::Current().Translate(key);
  // Tapping again while the message shows does not pile up copies of it.
  if (RectTransform* box = Data::canvasContainer())
    for (const auto& child : box->object()->children())
      if (auto* popup = child->GetComponent<PopupController>(); popup && !child->pendingDestroy())
        if (Text* shown = popup->txtPop.get(); shown && shown->text() == text) return;
  CanvasManager::StartPop(text);
}

void ScanRecorder::StopRecord() {
  if (!isRecording) return;
  isRecording = false;
  Microphone::End();
  if (!recAudio || owner_.playInfo.empty()) return;
  ScanData& page = owner_.playInfo.front();
  // A file that cannot be written leaves the old recording, on disk and in the player.
  if (!WriteWav(RecordPath(page.pageName), *recAudio)) return;
  if (AudioSource* player = page.record.get()) {
    player->SetClip(recAudio);
    owner_.targetSource = player;
    return;
  }
  Object* target = Engine::Current() ? Engine::Current()->FindObject(page.pageName, true) : nullptr;
  if (!target) return;
  // The page media store hands out the first audio player of the target, so there is one.
  AudioSource* player = target->GetComponent<AudioSource>();
  if (!player) player = target->AddComponent<AudioSource>();
  player->SetClip(recAudio);
  page.record = player;
  owner_.targetSource = player;
  SetRightButton(true);
}

}  // namespace arbook

#pragma once
// ScanRecorder: the playback state of the scan screen and its three playback buttons
// (narration, record, my voice) with their mirrors, and the voice recorder: a capture of the
// microphone for the whole page, saved as the page's WAV file and handed to the page's
// recording player. Part of the ScanController; the shared video player and the page's
// recording player follow the state set here.
#include <string>

#include "core/enums.h"
#include "platform/media/audio_clip.h"
#include "platform/media/microphone_service.h"

namespace arbook {

class ScanController;

class ScanRecorder {
 public:
  explicit ScanRecorder(ScanController& owner);
  ScanRecorder(const ScanRecorder&) = delete;
  ScanRecorder& operator=(const ScanRecorder&) = delete;

  Enums::recordStatus recordStatus = Enums::recordStatus::nothing;
  bool isRecording = false;
  AudioClipPtr recAudio;  // the clip being captured, then the last recording
  // Why the last recording could not start (None once one has started): the record button
  // shows it cannot record while this holds.
  CaptureFailure micFailure = CaptureFailure::None;

  void RecordController(Enums::recordStatus status);
  Enums::recordStatus RecordStatus() const { return recordStatus; }
  void RecordStatus(Enums::recordStatus status);
  void PosLeft();
  void PosMid();
  void PosRight();
  void StartRecord();
  void StopRecord();
  // The recording file of a page content name: record/BOOK/PAGE.wav in the data directory.
  static std::string RecordPath(const std::string& pageName);
  // Samples a second of every recording.
  static constexpr int kRecordFrequency = 44100;
  // The right button's noted colours and whether it can be used, by whether the page has a
  // recording.
  void SetRightButton(bool hasRecord);
  // The middle button's noted colours: grey while the microphone cannot be had.
  void SetMidButton(bool canRecord);
  // Tells the user, in their language, why the recording did not start.
  void TellCannotRecord(CaptureFailure why);

 private:
  ScanController& owner_;
};

}  // namespace arbook

#pragma once
// ScanPlayAll: whole-book playback. The pages of a book one after the other, each fading to
// black and silence at its end, one slider over the whole book divided into a segment per
// page, and a pause that carries over from one page to the next. Part of the ScanController,
// whose playback view, page loader and playback state it uses.
#include <vector>

#include "core/scan_data.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace arbook {

class Object;
class ScanController;

class ScanPlayAll {
 public:
  explicit ScanPlayAll(ScanController& owner);
  ScanPlayAll(const ScanPlayAll&) = delete;
  ScanPlayAll& operator=(const ScanPlayAll&) = delete;

  bool isPlayAll = false;
  // The slider's page segments, each in the fill area and then in the background area.
  std::vector<Ref<Object>> createdObjs;
  // The book's length and its pages' lengths; the book time before the playing page.
  float allTimer = 0;
  std::vector<float> splitTimer;
  float prevTimes = 0;
  int recordI = 0;
  // A seek of the slider: the next page starts at timeSaved.
  bool timeMoved = false;
  float timeSaved = 0;
  // The fade to black and silence at a page's end.
  bool isFade = false;
  float fadeAlpha = 0;
  float fadeVol = 1;

  Routine PlayAll(std::vector<ScanData> datas, bool isRecord);
  // The page index minus one of a time from the start of the book, and in `left` the time
  // inside that page.
  static int CalculateI(float inputPos, const std::vector<float>& allPoses, float& left);

 private:
  ScanController& owner_;
};

}  // namespace arbook

// Whole-book playback: the nine pages of a book one after the other, each fading to black and
// silence at its end, one slider over the whole book divided into a segment per page, and a
// pause that carries over from one page to the next.
#include <algorithm>
#include <cmath>

#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/media/video_player.h"
#include "platform/ui/canvas.h"
#include "scan/scan_controller.h"
#include "scan/scan_play_all.h"

namespace arbook {

namespace {

using Status = Enums::recordStatus;

// Yields 0 while no engine runs, so the fades below stand still instead of failing.
float FrameTime() { return Engine::Current() ? Engine::Current()->deltaTime() : 0; }

// Sum of the first `count` page lengths.
float SumOf(const std::vector<float>& lengths, std::size_t count) {
  float sum = 0;
  for (std::size_t i = 0; i < count && i < lengths.size(); ++i) sum += lengths[i];
  return sum;
}

}  // namespace

ScanPlayAll::ScanPlayAll(ScanController& owner) : owner_(owner) {}

// Walks the running sum until it passes the given time, so a time exactly on a border belongs to
// the later page. The index is one too low on purpose, because PlayAll adds 1 at the end of each
// round. With lengths 10, 20 and 30, a time of 15 gives left 5 and returns 0, so the second page
// plays next; a time of 4 returns -1. PlayAll handles times at or past the end before it calls
// this.
int ScanPlayAll::CalculateI(float inputPos, const std::vector<float>& allPoses, float& left) {
  float sum = 0;
  for (std::size_t i = 0; i < allPoses.size(); ++i) {
    sum += allPoses[i];
    if (inputPos < sum) {
      left = inputPos - (sum - allPoses[i]);
      return static_cast<int>(i) - 1;
    }
  }
  left = 0;
  return 0;
}

// Takes the pages by value, so the routine keeps its own list across frames and does not depend on
// playInfo, which StopPlay empties.
Routine ScanPlayAll::PlayAll(std::vector<ScanData> datas, bool isRecord) {
  owner_.Show(owner_.mainCell, false);
  owner_.Show(owner_.playCell, true);
  isPlayAll = true;
  if (Text* t = owner_.progressTimer.get()) {
    t->SetText("");
    // Hidden until a touch shows the controls, wherever the template puts it; the control
    // fade shows it again.
    t->object()->SetActive(false);
  }

  if (Slider* slider = owner_.playSlide.get()) {
    Canvas* canvas = CanvasOf(slider->object());
    if (canvas) canvas = canvas->rootCanvas();
    const int width = canvas ? static_cast<int>(canvas->screenSize().x) : 0;
    Transform& place = slider->object()->transform();
    const Vector3 at = place.position();
    place.SetPosition({static_cast<float>(width / 2), at.y, at.z});
  }

  owner_.SetCollectedColors(1);

  // The page lengths given here, not those of the clips, set the slider's scale, the total time
  // and each page's end.
  splitTimer.clear();
  for (const ScanData& d : datas) splitTimer.push_back(d.length);
  allTimer = SumOf(splitTimer, splitTimer.size());
  owner_.PrepareVideoPlayer();

  const int pages = static_cast<int>(datas.size());
  Object* front = owner_.playSlideInnerFront ? owner_.playSlideInnerFront->object() : nullptr;
  Object* back = owner_.playSlideInnerBack ? owner_.playSlideInnerBack->object() : nullptr;
  // Anchors are fractions of the slider's width, so the segments follow its size. Lengths 10, 20
  // and 30 give right edges of about 0.17, 0.5 and 1; the last is set to exactly 1, so rounding
  // leaves no gap. The objects lie in pairs, front then back, which puts the previous page's front
  // segment at 2 * (l - 1). That index holds only if createdObjs is empty when the routine starts.
  for (std::size_t l = 0; front && back && l < datas.size(); ++l) {
    Object* seg = Object::Create("maskObj", front);
    auto* rect = seg->AddComponent<RectTransform>();
    const float right = allTimer > 0 ? SumOf(splitTimer, l + 1) / allTimer : 1;
    float leftEdge = 0;
    if (l > 0)
      if (RectTransform* previous = RectTransformOf(createdObjs[2 * (l - 1)].get())) leftEdge = previous->anchorMax.x;
    rect->anchorMin = {l == 0 ? 0 : leftEdge, 0};
    rect->anchorMax = {l + 1 == datas.size() ? 1 : right, 1};
    rect->offsetMin = {0, 0};
    rect->offsetMax = {0, 0};
    seg->AddComponent<Image>()->SetColor(Color{0, 0, 0, 0});
    createdObjs.emplace_back(seg);
    createdObjs.emplace_back(Engine::Current()->Clone(*seg, back));
  }

  const std::string total = owner_.TimeText(allTimer);
  std::string current;
  timeMoved = false;
  timeSaved = 0;

  // Started after the segments are built, because FadeProgress notes the colours of the segments
  // it finds at its start.
  owner_.fadeCor = owner_.StartRoutine(owner_.FadeProgress());

  int i = 0;
  while (true) {
    if (i >= pages) {
      for (const Ref<Object>& o : createdObjs)
        if (Object* obj = o.get()) Destroy(obj);
      createdObjs.clear();
      isPlayAll = false;
      owner_.Show(owner_.mainCell, true);
      owner_.Show(owner_.playCell, false);
      owner_.StopPlay();
      co_return;
    }
    recordI = i;
    prevTimes = SumOf(splitTimer, static_cast<std::size_t>(i));

    const ScanData& page = datas[static_cast<std::size_t>(i)];
    VideoPlayer* player = owner_.SharedVideoPlayer();
    if (player) player->SetClip(page.clip);
    owner_.targetSource = page.record;

    // Only a pause of the same kind survives the change of page; any other status becomes playing.
    Status next;
    if (isRecord) {
      next = owner_.recordStatus == Status::voicePause ? Status::voicePause : Status::voicePlay;
    } else {
      next = owner_.recordStatus == Status::normalPause ? Status::normalPause : Status::normalPlay;
    }
    owner_.RecordStatus(next);

    // Consumed here once, so only the page that was sought starts inside its clip. Video and
    // recording get the same time to stay together.
    if (timeMoved) {
      timeMoved = false;
      if (player) player->SetTime(timeSaved);
      if (AudioSource* rec = page.record.get()) rec->SetTime(timeSaved);
    }

    // A page ends at its last whole second, so a length of 12.7 ends at 12. Without a player the
    // time counts as reached and the page is passed over.
    const double whole = std::floor(page.length);
    bool released = false;
    while (!released) {
      player = owner_.SharedVideoPlayer();
      const double videoTime = player ? player->time() : whole;
      if (!(videoTime < whole)) break;

      // The last 1.2 seconds fade out and the first 0.2 switch back to fading in. The start is
      // tested second, so it wins on a very short page. Fading out takes one second and fading in
      // two.
      if (whole - videoTime < 1.2) isFade = true;
      if (videoTime < 0.2) isFade = false;
      const float dt = FrameTime();
      if (isFade) {
        fadeAlpha += dt;
        fadeVol -= dt;
      } else {
        fadeAlpha -= 0.5f * dt;
        fadeVol += 0.5f * dt;
      }
      // Without these limits the values would drift on through the middle of a page, and the next
      // fade would first have to work that off before it showed.
      if (fadeAlpha < 0) fadeAlpha = 0;
      if (fadeVol > 1) fadeVol = 1;
      const float volume = isFade ? std::min(1.0f, fadeVol) : std::max(0.0f, fadeVol);
      const float alpha = isFade ? std::min(1.0f, fadeAlpha) : std::max(0.0f, fadeAlpha);
      player->SetDirectAudioVolume(0, volume);
      if (Image* fade = owner_.fadeImg.get()) fade->SetColor(Color{0, 0, 0, alpha});

      Slider* slider = owner_.playSlide.get();
      const float value = slider ? slider->value() : 0;
      if (owner_.sliderDrag) {
        current = owner_.TimeText(value * allTimer);
      } else if (owner_.sliderRele) {
        const float to = value * allTimer;
        if (to >= allTimer) {
          // A seek to the very end goes to the end of the last page, which ends the book.
          i = pages - 2;
          timeSaved = datas.back().length;
        } else {
          // Seeking to 40 with lengths 10, 20 and 30 returns 1 and saves 10, so the third page
          // starts ten seconds in.
          i = CalculateI(to, splitTimer, timeSaved);
        }
        timeMoved = true;
        // Holds the slider where it was let go until a frame arrives and VidframeReady clears the
        // flag; otherwise it could jump back to the old time.
        owner_.isVidFrameReady = true;
        owner_.sliderRele = false;
        released = true;
        break;
      } else if (!owner_.isVidFrameReady) {
        if (slider && allTimer > 0)
          slider->SetValueWithoutNotify(static_cast<float>((prevTimes + videoTime) / allTimer));
        current = owner_.TimeText(prevTimes + videoTime);
      }

      if (Text* t = owner_.progressTimer.get()) t->SetText(current + " / " + total);
      co_await NextFrame();
    }

    if (VideoPlayer* p = owner_.SharedVideoPlayer(); p && p->isPlaying()) p->Stop();
    // Uses recordI, since a seek has already changed i and the recording to stop is that of the
    // page just left.
    if (isRecord)
      if (AudioSource* rec = datas[static_cast<std::size_t>(recordI)].record.get();
          rec && (rec->isPlaying() || rec->paused()))
        rec->Stop();
    i += 1;
  }
}

}  // namespace arbook

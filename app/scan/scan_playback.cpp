// Loading a recognised or chosen name and playing a single page: the loading indicator, the
// load callback, the playback routine with its slider and time text, and the control fade.
#include "scan/scan_playback.h"

#include <cmath>
#include <cstdio>

#include "content/asset_manager.h"
#include "content/video_manager.h"
#include "core/data.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/render_texture.h"
#include "platform/media/video_player.h"
#include "scan/character_stage_link.h"
#include "scan/scan_controller.h"
#include "scan/scan_slider.h"

namespace arbook {

namespace {

// Prefers the player the manager holds and falls back to the component on the manager's own
// object. Callers check for null, which comes back while the shared data or the manager is absent.
VideoPlayer* SharedPlayer() {
  if (!Data::data()) return nullptr;
  VideoManager* videos = Data::videoManager();
  if (!videos) return nullptr;
  if (VideoPlayer* player = videos->player.get()) return player;
  return videos->object()->GetComponent<VideoPlayer>();
}

// Keeps empty parts and returns at least one: a text without the separator comes back whole.
// LoadPage tells the kinds of names apart by the number of parts and by the second one.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// The clamp keeps a fade step that overshoots its end from giving colours beyond either end.
Color Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float FrameTime() { return Engine::Current() ? Engine::Current()->deltaTime() : 0; }

}  // namespace

ScanPlayback::ScanPlayback(ScanController& owner) : owner_(owner) {}

// Notes the controls' colours as they are at this moment, and these are what every later fade
// returns to. It therefore has to run while the view still has its normal look, not in the middle
// of a fade.
void ScanPlayback::SetupPlayback() {
  for (Text* t : owner_.object()->GetComponentsInChildren<Text>())
    if (t->object()->name == "noLo_Timer") {
      progressTimer = t;
      break;
    }
  // Emptied first, so a second call replaces the lists instead of doubling them.
  playDisables.clear();
  playImgs.clear();
  playTxts.clear();
  imgOrigin.clear();
  imgTrans.clear();
  txtOrigin.clear();
  txtTrans.clear();
  Object* cell = owner_.playCell.get();
  if (!cell) return;
  // Direct children with "Back" in their name are left out, so FadeProgress does not switch them
  // off with the other controls.
  for (const auto& child : cell->children())
    if (child->name.find("Back") == std::string::npos) playDisables.emplace_back(child.get());
  // The control and its two colours share an index in three lists, which SetCollectedColors relies
  // on; entries have to be added to all three together.
  for (Image* img : cell->GetComponentsInChildren<Image>()) {
    playImgs.emplace_back(img);
    imgOrigin.push_back(img->color());
    imgTrans.push_back(Color{img->color().r, img->color().g, img->color().b, 0});
  }
  for (Text* t : cell->GetComponentsInChildren<Text>()) {
    playTxts.emplace_back(t);
    txtOrigin.push_back(t->color());
    txtTrans.push_back(Color{t->color().r, t->color().g, t->color().b, 0});
  }
}

// Rounds down, so 125.9 gives "02 : 05". Negative values and NaN fail the first test and count as
// 0. Hours are not split off: 3725 gives "62 : 05".
std::string ScanPlayback::TimeText(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  const long long minutes = static_cast<long long>(std::floor(seconds / 60));
  const long long secs = static_cast<long long>(std::floor(std::fmod(seconds, 60)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld : %02lld", minutes, secs);
  return buf;
}

// Sorts a name by its underscore parts: a second part containing "CHA" opens a character stage, a
// second part "00" opens the cover, and anything else is loaded as a page or, without an
// underscore, as a whole book. Whatever was playing stops first, even when the name then opens
// nothing.
void ScanPlayback::LoadPage(const std::string& page, bool isRecord, Object* dataset) {
  StopPlay();
  // The newest request wins, whatever it is: a page or book load still running from before
  // may not start playback under a character stage opened since.
  const unsigned generation = ++loadGeneration;
  const std::vector<std::string> parts = Split(page, '_');
  CharacterStageLink& stage = CharacterStageLink::Current();

  if (parts.size() >= 2 && parts[1].find("CHA") != std::string::npos) {
    // An open stage stays. The same name again is passed on as a rescan, and a different character
    // name is ignored until the stage is gone.
    if (Object* open = charObj.get()) {
      if (charName == page) stage.Rescanned(*open, dataset);
      return;
    }
    charName = page;
    Enums::CharacterType type;
    Object* spawnLoc = nullptr;
    // A third part picks a solo character: "03" has index 2 and becomes vesperSolo + 2. The six
    // solo values must therefore stay consecutive in the enum. Other numbers open nothing, and a
    // solo stage gets no spawn location.
    if (parts.size() >= 3) {
      static const char* kSolo[] = {"01", "02", "03", "04", "05", "06"};
      int index = -1;
      for (int i = 0; i < 6; ++i)
        if (parts[2] == kSolo[i]) index = i;
      if (index < 0) return;
      type = static_cast<Enums::CharacterType>(static_cast<int>(Enums::CharacterType::vesperSolo) + index);
    } else {
      if (parts[1] == "CHA02") {
        type = Enums::CharacterType::ptPage;
      } else if (parts[1] == "CHA03") {
        type = Enums::CharacterType::vrPage;
      } else if (parts[1] == "CHA04") {
        type = Enums::CharacterType::mdPage;
      } else {
        return;
      }
      spawnLoc = dataset;
    }
    // Kept for RelocateModel, which treats a cover differently from the other types.
    charType = type;
    charObj = OpenCharacterStage(type, spawnLoc);
    return;
  }

  // Follows the same rule as a character name: an open stage is either told of the rescan or left
  // alone, never replaced by the cover.
  if (parts.size() >= 2 && parts[1] == "00") {
    if (Object* open = charObj.get()) {
      if (charName == page) stage.Rescanned(*open, dataset);
      return;
    }
    charName = page;
    charType = Enums::CharacterType::cover;
    charObj = OpenCharacterStage(Enums::CharacterType::cover, dataset);
    return;
  }

  // Unlike a character or cover name, a page or book closes an open stage. Clearing the handle
  // lets a later character name open a new one.
  if (Object* open = charObj.get()) Destroy(open);
  charObj = nullptr;
  if (dataset)
    if (AudioSource* sound = cameraSoundSource.get()) sound->Play();
  // Started before the load, because OnLoaded can run before this method returns, as it does
  // without a store, and has to find the indicator it takes away.
  loadCor = owner_.StartRoutine(LoadingWork());
  // Removes the last picture of the previous video, which would otherwise still be in the texture
  // when the view opens.
  if (Data::data()) ClearRender(Data::videoTexture());

  // Only the newest load may start playback or take the indicator away.
  AssetManager* store = Data::data() ? Data::assetManager() : nullptr;
  // The callback can come many frames later, so it holds a handle and checks that the controller
  // still exists. The generation it carries lets OnLoaded recognise a load that has been
  // overtaken.
  if (store) {
    Ref<ScanController> self(&owner_);
    owner_.StartRoutine(store->LoadCoroutine(page, [self, generation, page, isRecord](std::vector<ScanData> list) {
      if (ScanController* c = self.get()) c->playback.OnLoaded(generation, page, isRecord, std::move(list));
    }));
  } else {
    // Without a store an empty list takes the normal path, so the indicator is removed and the
    // camera is freed as after a load that found nothing.
    OnLoaded(generation, page, isRecord, {});
  }
  // Names without an underscore are books and are not marked, since the scan record is kept by
  // page.
  if (page.find('_') != std::string::npos) owner_.MarkScanned(page);
}

void ScanPlayback::OnLoaded(unsigned generation, const std::string& page, bool isRecord,
                            std::vector<ScanData> list) {
  // An overtaken load leaves at once and does not touch the indicator either, as that may already
  // belong to the newer load.
  if (generation != loadGeneration) return;
  // Stays filled during playback, because PlayPage looks up the page's current recording here
  // after a seek.
  playInfo = std::move(list);
  if (!playInfo.empty()) {
    // The underscore decides again: a book plays all its entries, a page only the first one.
    if (page.find('_') == std::string::npos) {
      playCor = owner_.StartRoutine(owner_.PlayAll(playInfo, isRecord));
    } else if (playInfo.front().clip) {
      playCor = owner_.StartRoutine(PlayPage(playInfo.front()));
    } else {
      Diagnostics::Report("scan: no video clip for " + page);
    }
  }
  // A chosen page that plays nothing leaves the camera free to find the next one.
  if (!playCor) owner_.isMoviePlay = false;
  // The load can end during the indicator's waiting time or after it, so both the panel and its
  // invisible copy are cleared.
  owner_.Show(owner_.loadingPage, false);
  if (loadCor) owner_.StopRoutine(loadCor);
  if (Object* temp = loadTemp.get()) Destroy(temp);
  loadTemp = nullptr;
}

// Brings playback back to its resting state from any point: during a load, a page, a book or a
// recording. The routines are stopped before the things they use are destroyed or reset. It leaves
// the main and playback views as they are; callers that want to return to the main view switch
// them themselves.
void ScanPlayback::StopPlay() {
  if (playCor) {
    owner_.StopRoutine(playCor);
    playCor = {};
  }
  // The fade may stop halfway, so the noted colours are put back. This has to happen while the
  // segments still exist, as they are recoloured too.
  if (fadeCor) {
    owner_.StopRoutine(fadeCor);
    fadeCor = {};
    RestoreNotedColors();
  }
  // Covers a load that is given up before OnLoaded could take the indicator away.
  if (loadCor) {
    owner_.isMoviePlay = false;
    owner_.Show(owner_.loadingPage, false);
    owner_.StopRoutine(loadCor);
    if (Object* temp = loadTemp.get()) Destroy(temp);
    loadTemp = nullptr;
  }
  // A book that plays to its end removes its own segments; this removes those of a book stopped
  // midway. The list has to be empty afterwards, since PlayAll finds segments by their position in
  // it.
  for (const Ref<Object>& seg : owner_.createdObjs)
    if (Object* o = seg.get()) Destroy(o);
  owner_.createdObjs.clear();
  // A paused player is stopped as well, so the next page does not begin with a clip held in the
  // middle.
  if (VideoPlayer* player = SharedPlayer(); player && (player->isPlaying() || player->isPaused())) player->Stop();
  if (AudioSource* source = targetSource.get(); source && source->isPlaying()) source->Stop();
  if (owner_.isRecording) owner_.StopRecord();
  // The black of a whole book's fade goes with its playback: it would hide the next page's
  // video and lie over the scan view.
  if (Image* fade = owner_.fadeImg.get()) fade->SetColor(Color{0, 0, 0, 0});
  // A drag of the slider belongs to the playback it moved: the next page starts with none.
  sliderDrag = false;
  sliderRele = false;
  if (Slider* slider = owner_.playSlide.get())
    if (auto* drag = slider->object()->GetComponent<ScanSlider>()) drag->isDragging = false;
  playInfo.clear();
  owner_.recordStatus = Enums::recordStatus::nothing;
  owner_.RecordController(Enums::recordStatus::nothing);
  owner_.isPlayAll = false;
}

void ScanPlayback::Close() {
  StopPlay();
  owner_.Show(owner_.mainCell, true);
  owner_.Show(owner_.playCell, false);
}

// A cover is closed instead of moved. Clearing the handle then lets LoadPage open a stage for the
// next character or cover name.
void ScanPlayback::RelocateModel() {
  Object* open = charObj.get();
  if (!open) return;
  if (charType != Enums::CharacterType::cover) {
    CharacterStageLink::Current().Relocate(*open);
  } else {
    Destroy(open);
    charObj = nullptr;
  }
}

// The flag is true while a seek waits for its picture. The first frame to arrive clears it, and
// the slider follows the video again.
void ScanPlayback::VidframeReady(VideoPlayer&, long long) { isVidFrameReady = false; }

// Clearing works on the active texture, so the one active before is put back and other drawing
// goes on undisturbed. A null texture is skipped.
void ScanPlayback::ClearRender(const std::shared_ptr<RenderTexture>& renderTexture) {
  if (!renderTexture) return;
  std::shared_ptr<RenderTexture> previous = RenderTexture::active();
  RenderTexture::SetActive(renderTexture);
  RenderTexture::ClearActive(true, true, Color{0, 0, 0, 0});
  RenderTexture::SetActive(previous);
}

// Shows the indicator only when a load takes longer than loadWait, so quick loads do not flash it.
// Until then an active but fully transparent copy of the panel takes its place.
Routine ScanPlayback::LoadingWork() {
  owner_.Show(owner_.loadingPage, false);
  float elapsed = 0;
  if (Object* panel = owner_.loadingPage.get()) {
    Object* copy = Engine::Current()->Clone(*panel, panel->parent());
    if (copy) {
      copy->SetActive(true);
      for (Image* img : copy->GetComponentsInChildren<Image>(true)) img->SetColor(Color{0, 0, 0, 0});
    }
    // Held in a member and not only in the routine, because OnLoaded and StopPlay may stop the
    // routine while the copy still exists.
    loadTemp = copy;
  }
  while (elapsed < owner_.loadWait) {
    elapsed += FrameTime();
    co_await NextFrame();
  }
  if (Object* temp = loadTemp.get()) Destroy(temp);
  loadTemp = nullptr;
  owner_.Show(owner_.loadingPage, true);
  float turn = 0;
  // Does not end by itself; OnLoaded or StopPlay stops the routine. One turn takes a second, so
  // 0.25 stands for -90 degrees.
  while (true) {
    turn += FrameTime();
    if (turn >= 1) turn -= 1;
    if (RectTransform* rot = owner_.loadingRot.get())
      rot->object()->transform().SetLocalRotation(Quaternion::Euler(0, 0, turn * -360));
    co_await NextFrame();
  }
}

void ScanPlayback::PrepareVideoPlayer() {
  VideoPlayer* player = SharedPlayer();
  if (!player) return;
  player->renderMode = VideoRenderMode::RenderTexture;
  player->targetTexture = Data::videoTexture();
  player->sendFrameReadyEvents = true;
  // Removed before it is added, because this runs for every playback and the handler would
  // otherwise be registered once more each time. The frame events are needed to let the slider go
  // on after a seek.
  player->RemoveFrameReadyHandler(owner_);
  Ref<ScanController> self(&owner_);
  player->AddFrameReadyHandler(owner_, [self](VideoPlayer& source, long long index) {
    if (ScanController* c = self.get()) c->VidframeReady(source, index);
  });
}

void ScanPlayback::SetPlayImgActive() {
  if (RawImage* img = owner_.playImg.get()) img->object()->SetActive(true);
}

// Runs until the clip ends or StopPlay stops it. Each frame it checks for the end first, then
// handles the slider as dragged, let go or following the video.
Routine ScanPlayback::PlayPage(ScanData data) {
  owner_.Show(owner_.mainCell, false);
  owner_.Show(owner_.playCell, true);
  owner_.isPlayAll = false;
  if (Text* t = progressTimer.get()) t->SetText("");
  SetCollectedColors(1);
  PrepareVideoPlayer();
  if (data.record) targetSource = data.record;
  owner_.recordStatus = Enums::recordStatus::normalPlay;
  owner_.RecordController(owner_.recordStatus);
  // A record without a length plays by the clip's own length, for its end as for its slider.
  const double length = data.length > 0 ? data.length : (data.clip ? data.clip->length : 0);
  const std::string total = TimeText(length);
  std::string current;
  fadeCor = owner_.StartRoutine(FadeProgress());
  SetPlayImgActive();

  while (true) {
    VideoPlayer* player = SharedPlayer();
    if (!player) co_return;
    // The end is the last whole second, so a length of 12.7 ends at 12. Normally the view closes
    // there. If a recording was running, it is finished, the clip is rewound and the view stays
    // open.
    while (player->time() >= std::floor(length)) {
      owner_.isPlayAll = false;
      if (owner_.recordStatus != Enums::recordStatus::recording) {
        owner_.Show(owner_.mainCell, true);
        owner_.Show(owner_.playCell, false);
        StopPlay();
        co_return;
      }
      owner_.recordStatus = Enums::recordStatus::allStop;
      owner_.RecordController(owner_.recordStatus);
      player->SetTime(0);
      if (owner_.isRecording) owner_.StopRecord();
      SetPlayImgActive();
    }
    Slider* slider = owner_.playSlide.get();
    // While the slider is dragged only the time text follows it; the video plays on and is moved
    // once, on release.
    if (sliderDrag) {
      if (slider) current = TimeText(slider->value() * length);
    } else if (sliderRele) {
      // The slider's value is a fraction of the length: 0.25 of an 80 second clip seeks to 20
      // seconds.
      const double to = (slider ? slider->value() : 0) * length;
      player->SetTime(to);
      // The page's recording player as it is now: a first recording made during this
      // playback gave the page one that `data` does not hold. Paused, it moves too, so that
      // both go on together from there.
      const bool withVoice =
          owner_.recordStatus == Enums::recordStatus::voicePlay ||
          owner_.recordStatus == Enums::recordStatus::voicePause;
      if (targetSource && withVoice && !playInfo.empty())
        if (AudioSource* rec = playInfo.front().record.get()) rec->SetTime(static_cast<float>(to));
      isVidFrameReady = true;
      sliderRele = false;
    } else if (!isVidFrameReady) {
      // Set without notifying, so following the video does not count as a change made by the user.
      // A length of 0 is left out to avoid dividing by it.
      if (slider && length > 0) slider->SetValueWithoutNotify(static_cast<float>(player->time() / length));
      current = TimeText(player->time());
    }
    if (Text* t = progressTimer.get()) t->SetText(current + " / " + total);
    co_await NextFrame();
  }
}

void ScanPlayback::RestoreNotedColors() { SetCollectedColors(0); }

// Blends each control between its noted colour and the same colour at alpha 0. Controls that no
// longer exist are skipped. The segments are also limited by the number of noted colours, since
// they can exist before FadeProgress has noted them.
void ScanPlayback::SetCollectedColors(float t) {
  for (std::size_t i = 0; i < playImgs.size(); ++i)
    if (Image* img = playImgs[i].get()) img->SetColor(Lerp(imgOrigin[i], imgTrans[i], t));
  for (std::size_t i = 0; i < playTxts.size(); ++i)
    if (Text* txt = playTxts[i].get()) txt->SetColor(Lerp(txtOrigin[i], txtTrans[i], t));
  for (std::size_t i = 0; i < owner_.createdObjs.size() && i < segOrigin_.size(); ++i)
    if (Object* o = owner_.createdObjs[i].get())
      if (Image* img = o->GetComponent<Image>()) img->SetColor(Lerp(segOrigin_[i], segTrans_[i], t));
}

// Runs the controls on one countdown of fade in, stay and fade out. With a fadeTime of 0.5 and a
// stayTime of 2 it starts at 3, fades in down to 2.5, stays until 0.5 and fades out to 0.
Routine ScanPlayback::FadeProgress() {
  fadeRemaining_ = 0;
  segOrigin_.clear();
  segTrans_.clear();
  for (const Ref<Object>& seg : owner_.createdObjs) {
    Image* img = seg ? seg->GetComponent<Image>() : nullptr;
    // A segment without an image still gets an entry, so the colours keep the same index as
    // createdObjs.
    const Color c = img ? img->color() : Color{1, 1, 1, 1};
    segOrigin_.push_back(c);
    segTrans_.push_back(Color{c.r, c.g, c.b, 0});
    if (img) img->SetColor(segTrans_.back());
  }
  while (true) {
    const Input& input = Engine::Current()->input();
    const float full = 2 * owner_.fadeTime + owner_.stayTime;
    float& remaining = fadeRemaining_;
    if (input.pointerHeld() || input.touchCount() > 0) {
      if (remaining <= 0) {
        remaining = full;
      } else if (remaining <= owner_.fadeTime) {
        // A touch during the fade out mirrors the countdown into the fade in at the same
        // transparency. With the times above, 0.2 becomes 2.8, and both give a blend of 0.6, so
        // nothing jumps.
        remaining = full - remaining;
      } else if (remaining <= owner_.fadeTime + owner_.stayTime) {
        // Set again every frame while the touch lasts, so the controls stay and the full stayTime
        // begins after letting go.
        remaining = owner_.fadeTime + owner_.stayTime;
      }
    }
    if (remaining > 0) {
      for (const Ref<Object>& o : playDisables)
        if (Object* obj = o.get()) obj->SetActive(true);
      // A whole book hides the progress text at its start wherever it sits; it shows again
      // with the controls.
      if (Text* t = progressTimer.get()) t->object()->SetActive(true);
      if (remaining > owner_.stayTime + owner_.fadeTime) {
        SetCollectedColors((remaining - (owner_.stayTime + owner_.fadeTime)) / owner_.fadeTime);
      } else if (remaining > owner_.fadeTime) {
        SetCollectedColors(0);
      } else {
        SetCollectedColors(1 - remaining / owner_.fadeTime);
      }
      remaining -= FrameTime();
    }
    // Tested again after the countdown, so the controls go off in the very frame it runs out.
    // Before the first touch this also keeps them off.
    if (remaining <= 0)
      for (const Ref<Object>& o : playDisables)
        if (Object* obj = o.get()) obj->SetActive(false);
    co_await NextFrame();
  }
}

}  // namespace arbook

// Voice recording on the scan screen: the three playback buttons and their states, the capture
// of the microphone for the whole page, the page's WAV file (read back by Python's wave module
// and soxi as well as by us) and the page's recording player.
#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/media/microphone_poll_hook.h"
#include "platform/media/wav.h"
#include "platform/services/localization.h"
#include "shell/popup_controller.h"
#include "common/external_reader.h"
#include "scan_screen_fixture.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;
using Status = Enums::recordStatus;

// A file that is missing or can't be opened gives an empty string, so the size checks also catch a
// recording that was never written.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScanRecording : public ScanScreenFixture {
 protected:
  // The base constructor has already started the engine, so the hook can be built from it here. It
  // is released before the base destructor closes that engine.
  ScanRecording() : mic(std::make_unique<MicrophonePollHook>(*engine)) {}
  ~ScanRecording() override { mic.reset(); }

  // A page of `length` seconds over a clip of `clipLength`, set on the shared player as the
  // store would, with the page's recording player when it has one, played by the screen.
  void PlayRecord(const std::string& name, double clipLength, float length) {
    // The clip and the page have separate lengths on purpose: a 13 s clip under a 12.7 s page
    // shows which of the two a result was worked out from.
    auto clip = std::make_shared<VideoClip>();
    clip->name = name;
    clip->length = clipLength;
    Player()->SetClip(clip);
    ScanData data;
    data.pageName = name;
    data.clip = clip;
    data.length = length;
    // The target must already exist, so StartBase has to run first. A page without a recording
    // leaves `record` empty, and the recorder fills it in later through playInfo.
    data.record = Target(name)->GetComponent<AudioSource>();
    screen->playback.playInfo = {data};
    screen->playback.playCor = screen->StartRoutine(screen->PlayPage(data));
    Step();
  }
  // A page with a recording on disk, loaded once so that its target has its recording player,
  // then played over a clip of 60 s.
  void PlayWithRecording(const std::string& name) {
    // The file has to be on disk before LoadPage runs, because that load is what gives the target
    // its player.
    WriteRecording(name);
    screen->LoadPage(name, false, nullptr);
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(screen->playback.playCor); }));
    ASSERT_TRUE(screen->playback.targetSource);
    // The first playback is closed so that the one PlayRecord starts is the only one running. Its
    // 60 s leave room for tests that step several seconds at a time, although the recording itself
    // lasts one second.
    screen->Close();
    Step();
    PlayRecord(name, 60, 60);
    ASSERT_TRUE(screen->playback.targetSource);
  }
  // The first four characters name the book folder: "BK02_05" becomes record/BK02/BK02_05.wav.
  // WriteRecording cuts at the underscore instead, which gives the same folder for these names.
  fs::path File(const std::string& page) const { return dataDir / "record" / page.substr(0, 4) / (page + ".wav"); }
  SimMicrophone& Mic() { return SimServices().microphone; }

  std::unique_ptr<MicrophonePollHook> mic;
};

class ScanRecordingLength : public ScanRecording, public ::testing::WithParamInterface<bool> {};

// true: stopped by the middle button after 3 s; false: recorded to the end of the page.
TEST_P(ScanRecordingLength, APageOf12Point7SecondsRecords13SecondsAlsoWhenStoppedEarly) {
  const bool stopEarly = GetParam();
  {
    StartBase();
    OpenScan();
    Mic().HearSine(440);
    PlayRecord("BK02_05", 13, 12.7f);
    // With no book folder beforehand, the file read below can only come from this recording, which
    // also had to create the folder.
    ASSERT_FALSE(fs::exists(dataDir / "record" / "BK02"));
    screen->PosMid();
    ASSERT_EQ(screen->recorder.recordStatus, Status::recording);
    EXPECT_TRUE(screen->recorder.isRecording);
    // The video plays without sound while the microphone listens; only the stop button shows.
    EXPECT_TRUE(Player()->isPlaying());
    EXPECT_EQ(Player()->audioOutputMode, VideoAudioOutputMode::None);
    EXPECT_EQ(Player()->GetDirectAudioVolume(0), 0);
    EXPECT_EQ(screen->recSlotMid->sprite(), screen->recordStopSP);
    EXPECT_FALSE(screen->recSlotLeft->object()->activeSelf());
    EXPECT_FALSE(screen->recSlotRight->object()->activeSelf());
    EXPECT_FALSE(screen->recImgRight->object()->activeSelf());
    EXPECT_FALSE(screen->playSlide->interactable());
    // At 50 frames a second this is 150 frames, well inside the page, so both variants are still
    // recording when the side buttons are pressed.
    StepSeconds(3);
    // Narration and voice do nothing while recording.
    screen->PosLeft();
    screen->PosRight();
    EXPECT_EQ(screen->recorder.recordStatus, Status::recording);
    // Both variants share every check that follows except the length of sound heard: the file is
    // as long as the page needs, however early the recording stopped.
    if (stopEarly) {
      screen->PosMid();
    } else {
      ASSERT_TRUE(StepUntil([&] { return screen->recorder.recordStatus != Status::recording; }));
      // The page recorded to its end stays open, stopped at its start.
      EXPECT_TRUE(Find("playCell")->activeSelf());
      EXPECT_EQ(Player()->time(), 0);
    }
    EXPECT_EQ(screen->recorder.recordStatus, Status::allStop);
    EXPECT_FALSE(screen->recorder.isRecording);
    EXPECT_FALSE(Mic().IsRecording());

    const std::string bytes = Bytes(File("BK02_05"));
    // 12.7 s is rounded up to 13 s: 13 * 44100 = 573300 mono samples of two bytes make 1146600
    // bytes of sound, and the header adds 44.
    ASSERT_EQ(bytes.size(), 1146644u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and size field, hence the 8. Offset 24 holds the sample
    // rate and offset 40 the number of sound bytes.
    EXPECT_EQ(Le32(bytes, 4), 1146644u - 8);
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    EXPECT_EQ(Le32(bytes, 40), 1146600u);
    AudioClipPtr back = ReadWav(File("BK02_05").string(), "back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples(), 573300);
    EXPECT_EQ(back->channels(), 1);
    // The tone was heard for as long as the recording ran and silence follows.
    std::size_t last = 0;
    // The search keeps the last sample that isn't zero rather than stopping at the first zero,
    // since a sine also passes through zero while it sounds.
    for (std::size_t i = 0; i < back->data().size(); ++i)
      if (back->data()[i] != 0) last = i + 1;
    // A recording run to the end is expected to hold about 12 s of tone, not 12.7 or 13. The
    // tolerance of 0.1 s is 4410 samples.
    const double heard = stopEarly ? 3 : 12;
    EXPECT_NEAR(static_cast<double>(last) / 44100, heard, 0.1);
    // The page's target now has the recording player, holding the new clip.
    AudioSource* player = Target("BK02_05")->GetComponent<AudioSource>();
    ASSERT_NE(player, nullptr);
    // The player must hold the very clip the recorder made, and both the running playback and its
    // page entry must point at that player, or the voice button would have nothing to play until
    // the page is loaded again.
    EXPECT_EQ(player->clip(), screen->recorder.recAudio);
    EXPECT_EQ(screen->playback.targetSource.get(), player);
    EXPECT_EQ(screen->playback.playInfo.at(0).record.get(), player);

  }
}
INSTANTIATE_TEST_SUITE_P(StoppedEarlyOrNot, ScanRecordingLength, ::testing::Bool());

TEST_F(ScanRecording, TheRecordingReadsInPythonsWaveModuleAndSoxi) {
  // Either tool alone is enough to run the test; each block below checks only the tool that was
  // found.
  const bool python = HaveTool("python3"), soxi = HaveTool("soxi");
  if (!python && !soxi) GTEST_SKIP() << "neither python3 nor soxi is installed (scripts/setup installs them)";
  StartBase();
  OpenScan();
  Mic().HearSine(440);
  PlayRecord("BK01_03", 13, 12.7f);
  screen->PosMid();
  StepSeconds(3);
  screen->PosMid();
  const fs::path file = File("BK01_03");
  ASSERT_TRUE(fs::exists(file));
  if (python) {
    const fs::path script = dataDir / "read.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts. It prints five values from the wave module, then the file size and
    // three comparisons of the raw header with the real sizes.
    std::ofstream(script) << "import os, struct, sys, wave\n"
                             "path = sys.argv[1]\n"
                             "with wave.open(path, 'rb') as w:\n"
                             "    n = w.getnframes()\n"
                             "    frames = w.readframes(n)\n"
                             "    print(w.getnchannels(), w.getframerate(), w.getsampwidth() * 8, n, w.getcomptype())\n"
                             "with open(path, 'rb') as f:\n"
                             "    head = f.read(44)\n"
                             "size = os.path.getsize(path)\n"
                             "riff, = struct.unpack_from('<I', head, 4)\n"
                             "data, = struct.unpack_from('<I', head, 40)\n"
                             "print(size, riff + 8 == size, data + 44 == size, len(frames) == data)\n";
    int status = 0;
    // Error output is merged into the captured text so that a failing script shows its traceback
    // in the assertion message.
    const std::string out = Output("python3 '" + script.string() + "' '" + file.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream in(out);
    int channels = 0, rate = 0, bits = 0, frames = 0;
    long size = 0;
    std::string comp, riffOk, dataOk, framesOk;
    in >> channels >> rate >> bits >> frames >> comp >> size >> riffOk >> dataOk >> framesOk;
    // Extraction skips line breaks as well as spaces, so the two printed lines read as one list of
    // nine values. The stream fails if any is missing or isn't a number where one is expected.
    ASSERT_TRUE(in) << out;
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(frames, 573300);
    EXPECT_EQ(comp, "NONE");
    EXPECT_EQ(size, 1146644);
    // These are Python booleans as printed, so they are compared as words.
    EXPECT_EQ(riffOk, "True");
    EXPECT_EQ(dataOk, "True");
    EXPECT_EQ(framesOk, "True");
  }
  if (soxi) {
    // Each flag makes soxi print a single property, which is compared as text after the line end
    // is trimmed.
    const struct {
      const char* flag;
      const char* value;
    } fields[] = {{"-c", "1"}, {"-r", "44100"}, {"-b", "16"}, {"-s", "573300"}, {"-e", "Signed Integer PCM"}};
    for (const auto& f : fields) {
      int status = 0;
      std::string out = Output(std::string("soxi ") + f.flag + " '" + file.string() + "' 2>&1", status);
      ASSERT_EQ(status, 0) << f.flag << ": " << out;
      while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
      EXPECT_EQ(out, f.value) << "soxi " << f.flag;
    }
  }
}

TEST_F(ScanRecording, RecordingTwiceReplacesTheFileAndThePlayersClipAndTheRightButtonTurnsWhite) {
  StartBase();
  OpenScan();
  PlayRecord("BK01_03", 13, 12.7f);
  // The button's usable state is checked at once, but its colour only after a touch and 1.5 s of
  // frames, both here and after the recording.
  Button* right = screen->recSlotRight->object()->GetComponent<Button>();
  EXPECT_FALSE(right->interactable());
  Touch();
  StepSeconds(1.5f);
  EXPECT_EQ(screen->recSlotRight->color(), (Color{0.5f, 0.5f, 0.5f, 1}));

  Mic().HearSine(440);
  screen->PosMid();
  StepSeconds(2);
  screen->PosMid();
  const std::string first = Bytes(File("BK01_03"));
  AudioSource* player = Target("BK01_03")->GetComponent<AudioSource>();
  ASSERT_NE(player, nullptr);
  // Holding a shared pointer keeps the first clip alive, so the second can't be given the same
  // address and the later comparison of the two clips is reliable.
  const AudioClipPtr firstClip = player->clip();
  // White and usable at once, without loading the page again.
  EXPECT_TRUE(right->interactable());
  Touch();
  StepSeconds(1.5f);
  EXPECT_EQ(screen->recSlotRight->color(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(screen->recImgRight->color(), (Color{1, 1, 1, 1}));
  // The right button plays the recording with the video.
  screen->PosRight();
  EXPECT_EQ(screen->recorder.recordStatus, Status::voicePlay);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->volume, 1);

  Mic().HearSilence();
  screen->PosMid();
  StepSeconds(2);
  screen->PosMid();
  const std::string second = Bytes(File("BK01_03"));
  // The sizes match because the length comes from the page, not from how long or what was
  // recorded; only the samples may differ.
  EXPECT_EQ(second.size(), first.size());
  EXPECT_NE(second, first);
  // The search starts at byte 44, after the header, so any byte that isn't zero belongs to the
  // sound and would be left over from the sine.
  EXPECT_EQ(second.find_first_not_of('\0', 44), std::string::npos) << "the second recording heard silence";
  // A second recording has to reuse the AudioSource added by the first, not add another to the
  // target.
  EXPECT_EQ(Target("BK01_03")->GetComponents<AudioSource>().size(), 1u);
  EXPECT_NE(player->clip(), firstClip);
  EXPECT_EQ(player->clip(), screen->recorder.recAudio);
  int entries = 0;
  // Everything in the book folder except the WAV itself is counted, whatever it is called.
  for (const auto& e : fs::directory_iterator(File("BK01_03").parent_path())) entries += e.path() != File("BK01_03");
  EXPECT_EQ(entries, 0) << "a temporary file was left behind";
}

TEST_F(ScanRecording, TheButtonsMoveBetweenTheStatesAndRewindWhereTheyShould) {
  StartBase();
  OpenScan();
  PlayWithRecording("BK01_04");
  // Pausing and resuming the same sound keeps the position, while changing between narration and
  // voice, or starting to record, goes back to the start. Left from voicePlay therefore rewinds,
  // but left from normalPlay doesn't.
  const struct {
    Status from;
    const char* name;
    Status to;
    bool rewinds;
  } cases[] = {
      {Status::normalPlay, "left", Status::normalPause, false},
      {Status::normalPause, "left", Status::normalPlay, false},
      {Status::voicePlay, "left", Status::normalPlay, true},
      {Status::voicePause, "left", Status::normalPlay, true},
      {Status::normalPlay, "right", Status::voicePlay, true},
      {Status::normalPause, "right", Status::voicePlay, true},
      {Status::voicePlay, "right", Status::voicePause, false},
      {Status::voicePause, "right", Status::voicePlay, false},
      {Status::normalPlay, "middle", Status::recording, true},
      {Status::voicePause, "middle", Status::recording, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from state " + std::to_string(static_cast<int>(c.from)));
    // The video is first run for 5 s as narration, then the starting state is set directly instead
    // of through a button, because some buttons would rewind it.
    screen->RecordStatus(Status::normalPlay);
    StepSeconds(5);
    screen->RecordStatus(c.from);
    Step();
    const double before = Player()->time();
    // Without a position well past the start, a rewind to below 0.05 s couldn't be told from no
    // rewind at all.
    ASSERT_GT(before, 4.5);
    const std::string button = c.name;
    if (button == "left") {
      screen->PosLeft();
    } else if (button == "right") {
      screen->PosRight();
    } else {
      screen->PosMid();
    }
    EXPECT_EQ(screen->recorder.recordStatus, c.to);
    if (c.rewinds) {
      EXPECT_LT(Player()->time(), 0.05);
    } else {
      EXPECT_NEAR(Player()->time(), before, 0.05);
    }
    if (c.to == Status::voicePlay) {
      // A button whose sound is playing shows the pause picture, as that is what the next press
      // does.
      EXPECT_EQ(screen->recSlotRight->sprite(), screen->normalPauseSP);
    }
    if (c.to == Status::normalPlay) {
      EXPECT_EQ(screen->recSlotLeft->sprite(), screen->normalPauseSP);
    }
    // The recording is ended here so that the next case doesn't set its state while the microphone
    // is still capturing.
    if (c.to == Status::recording) screen->PosMid();
    Player()->Stop();
  }
}

TEST_F(ScanRecording, WithoutAMicrophoneTheRecordingEndsAtOnceAndTheOldFileStays) {
  StartBase();
  OpenScan();
  PlayWithRecording("BK03_02");
  const std::string old = Bytes(File("BK03_02"));
  const AudioClipPtr oldClip = screen->playback.targetSource->clip();
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the permission refused" : "no microphone");
    // Each pass starts from a working microphone with every permission, so that only one cause is
    // at work at a time.
    Mic().Reset();
    SimServices().permissions.GrantAll();
    if (refused) {
      SimServices().permissions.Deny("android.permission.RECORD_AUDIO");
    } else {
      Mic().SetPresent(false);
    }
    // The video has to be away from its start, or the check for time 0 below would pass without a
    // rewind.
    StepSeconds(2);
    screen->PosMid();
    EXPECT_EQ(screen->recorder.recordStatus, Status::allStop);
    EXPECT_FALSE(screen->recorder.isRecording);
    EXPECT_EQ(Player()->time(), 0);
    EXPECT_FALSE(Player()->isPlaying());
    EXPECT_EQ(screen->recSlotMid->sprite(), screen->recordRunSP);
    // The file and clip are compared only after another second of frames, so a write that came
    // late would be noticed too.
    StepSeconds(1);
    EXPECT_EQ(Bytes(File("BK03_02")), old);
    EXPECT_EQ(screen->playback.targetSource->clip(), oldClip);
    // The screen stays usable.
    screen->PosLeft();
    EXPECT_EQ(screen->recorder.recordStatus, Status::normalPlay);
    EXPECT_TRUE(Player()->isPlaying());
  }
}

// Seeking with the voice after the page's first recording, made in this same playback: the
// recording moves with the video, playing or paused.
TEST_F(ScanRecording, SeekingAfterAFirstRecordingMovesTheRecordingWithTheVideo) {
  StartBase();
  OpenScan();
  Mic().HearSine(440);
  PlayRecord("BK01_03", 13, 12.7f);
  ASSERT_FALSE(screen->playback.playInfo.at(0).record);
  screen->PosMid();
  StepSeconds(2);
  screen->PosMid();
  ASSERT_TRUE(screen->playback.targetSource);
  for (const Status state : {Status::voicePlay, Status::voicePause}) {
    SCOPED_TRACE(static_cast<int>(state));
    // Left leads to narration and right then to voice from its start, whether the pass begins in
    // allStop after the recording or in voicePlay after the previous pass.
    screen->PosLeft();
    screen->PosRight();
    StepSeconds(1);
    if (state == Status::voicePause) screen->PosRight();
    ASSERT_EQ(screen->recorder.recordStatus, state);
    // Setting the value without a notification and raising the flag imitates letting go of the
    // slider; the seek itself happens in the next frame.
    screen->playSlide->SetValueWithoutNotify(0.75f);
    screen->playback.sliderRele = true;
    Step();
    // The slider is a fraction of the page's length: 0.75 * 12.7 = 9.525 s. Taken from the 13 s
    // clip it would be 9.75 s, outside the tolerance. The recording reaches that far because it is
    // padded to 13 s.
    EXPECT_NEAR(Player()->time(), 0.75 * 12.7, 0.1);
    EXPECT_NEAR(screen->playback.targetSource->time(), Player()->time(), 0.1);
    if (state == Status::voicePause) screen->PosRight();
    StepSeconds(1);
    EXPECT_EQ(screen->recorder.recordStatus, Status::voicePlay);
    EXPECT_NEAR(screen->playback.targetSource->time(), Player()->time(), 0.1);
  }
}

// Without a microphone, or without leave to use it, the middle button says why in the user's
// language and turns grey; it stays usable, and once a recording can start it is white again.
TEST_F(ScanRecording, RecordingWithoutAMicrophoneSaysWhyAndTheButtonShowsIt) {
  StartBase();
  OpenScan();
  PlayRecord("BK02_04", 13, 12.7f);
  // The four rows pair both causes with differing languages so that all four texts must differ,
  // which the set `said` proves at the end.
  const struct {
    bool refused;
    const char* lang;
    const char* key;
  } cases[] = {{false, "eng", "UI_NoMic"}, {true, "eng", "UI_MicRefused"}, {false, "kor", "UI_NoMic"}, {true, "chn", "UI_MicRefused"}};
  std::set<std::string> said;
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.refused ? " refused" : " no microphone"));
    LocalizationManager::Current().SetCurrentLanguage(c.lang);
    Mic().Reset();
    SimServices().permissions.GrantAll();
    if (c.refused) {
      SimServices().permissions.Deny("android.permission.RECORD_AUDIO");
    } else {
      Mic().SetPresent(false);
    }
    Touch();
    StepSeconds(1);
    screen->PosMid();
    Step(2);
    EXPECT_EQ(screen->recorder.recordStatus, Status::allStop);
    PopupController* popup = nullptr;
    for (const auto& o : Data::canvasContainer()->object()->children())
      if (auto* p = o->GetComponent<PopupController>(); p && !o->pendingDestroy()) popup = p;
    ASSERT_NE(popup, nullptr) << "nothing told the user";
    const std::string expected = LocalizationManager::Current().Translate(c.key);
    // If the key came back as its own translation, the popup check below would pass on a text no
    // user can read.
    EXPECT_NE(expected, c.key);
    EXPECT_EQ(popup->txtPop->text(), expected);
    said.insert(popup->txtPop->text());
    // Tapping again while it shows does not pile up copies.
    screen->PosMid();
    Step();
    int shown = 0;
    for (const auto& o : Data::canvasContainer()->object()->children())
      shown += o->GetComponent<PopupController>() && !o->pendingDestroy();
    EXPECT_EQ(shown, 1);
    // The popup is closed before the next row, which must find one of its own; objects already
    // waiting to be destroyed are skipped by the search.
    popup->Close();
    Touch();
    StepSeconds(1);
    EXPECT_EQ(screen->recSlotMid->color(), grey);
    EXPECT_EQ(screen->recImgMid->color(), grey);
    EXPECT_TRUE(screen->recSlotMid->object()->GetComponent<Button>()->interactable());
  }
  EXPECT_EQ(said.size(), 4u) << "the same words in two languages or for two causes";
  // With a microphone again the button records and turns white.
  LocalizationManager::Current().SetCurrentLanguage("eng");
  Mic().Reset();
  SimServices().permissions.GrantAll();
  screen->PosMid();
  EXPECT_EQ(screen->recorder.recordStatus, Status::recording);
  screen->PosMid();
  Touch();
  StepSeconds(1);
  EXPECT_EQ(screen->recSlotMid->color(), (Color{1, 1, 1, 1}));
}

TEST_F(ScanRecording, AFileThatCannotBeWrittenLeavesTheOldRecording) {
  StartBase();
  OpenScan();
  PlayWithRecording("BK01_03");
  const std::string old = Bytes(File("BK01_03"));
  // The same player is expected to survive both the failed and the successful recording, with only
  // its clip changing.
  AudioSource* player = screen->playback.targetSource.get();
  ASSERT_NE(player, nullptr);
  const AudioClipPtr oldClip = player->clip();
  Mic().HearSine(440);
  screen->PosMid();
  StepSeconds(2);
  // The disk takes no more than 100 kB a file, less than the recording needs.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error the recorder can handle.
  auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, because a process without privileges can't raise its hard
  // limit again.
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  screen->PosMid();
  // The limit covers every file the process writes, so it is lifted right after the press, within
  // which the recording is written.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(screen->recorder.recordStatus, Status::allStop);
  EXPECT_EQ(Bytes(File("BK01_03")), old);
  EXPECT_EQ(player->clip(), oldClip);
  // A later recording that can be written replaces it.
  screen->PosMid();
  StepSeconds(1);
  screen->PosMid();
  EXPECT_NE(Bytes(File("BK01_03")), old);
  EXPECT_EQ(player->clip(), screen->recorder.recAudio);
}

}  // namespace
}  // namespace arbook::test

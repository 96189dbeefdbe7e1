// The WAV writer as the recordings use it: the header fields, each sample times 32767
// truncated toward zero, every sample of the capture clip written also when the capture was
// ended early, and the file written in one piece. The files are read back by two readers
// that share nothing with ours: Python's wave module and soxi.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/external_reader.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/atomic_file.h"
#include "platform/media/wav.h"
#include "platform/services/microphone.h"

namespace arbook {
namespace {

using test::HaveTool;
using test::Le16;
using test::Le32;
using test::Output;

namespace fs = std::filesystem;

// `index` counts samples across all channels, after a 44-byte header: sample 2 is at byte 48. The
// cast restores the sign, so 0xC001 reads as -16383.
std::int16_t Sample(const std::string& b, std::size_t index) { return static_cast<std::int16_t>(Le16(b, 44 + 2 * index)); }

std::string ReadAll(const fs::path& p) {
  std::string bytes;
  // A failed read marks the test as failed but does not stop it.
  EXPECT_TRUE(ReadWholeFile(p.string(), bytes)) << p;
  return bytes;
}

class WavTest : public testing::EngineFixture {
 protected:
  // The test's name keeps the tests of one run in separate folders.
  fs::path dir = fs::temp_directory_path() /
                 ("arbook-wav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A page of `pageSeconds` recorded with a 440 Hz tone at 44100 Hz: the capture lasts the
  // page rounded up to whole seconds and is ended after `stopAfter` seconds of frames (or
  // runs to its end).
  AudioClipPtr Record(float pageSeconds, std::optional<int> stopAfterSeconds) {
    SimServices().microphone.HearSine(440);
    // 12.7 s is rounded up to 13, which makes a clip of 573300 samples.
    MicrophoneCapture capture = Microphone::Start(static_cast<int>(std::ceil(pageSeconds)), 44100);
    EXPECT_TRUE(capture.ok());
    // EXPECT does not leave the function, so a refused capture has to return here; callers that
    // check the clip then stop on the null.
    if (!capture.ok()) return nullptr;
    if (stopAfterSeconds) {
      // Sixty frames make a second: stopping after 3 s means 180 frames.
      Step(*stopAfterSeconds * 60);
      Microphone::End();
    } else {
      while (Microphone::IsRecording()) Step();
    }
    // The clip keeps its full length also after an early End; the part not reached stays silent.
    return capture.clip;
  }
};

TEST_F(WavTest, EachSampleIsTimes32767TruncatedTowardZero) {
  // The halves and near-ones tell truncation from rounding: 0.5 gives 16383.5 and must become
  // 16383, and 0.99999 gives 32766.67 and must become 32766. Around zero, 0.00003 gives 0.98 and
  // becomes 0, while 0.00004 gives 1.31 and becomes 1. Values out of range are held at 32767 or
  // -32767, so -32768 does not occur, and NaN becomes silence.
  struct Case {
    float value;
    std::int16_t pcm;
  } cases[] = {
      {0.0f, 0},         {0.5f, 16383},     {-0.5f, -16383},   {1.0f, 32767},
      {-1.0f, -32767},   {0.99999f, 32766}, {-0.99999f, -32766}, {0.00003f, 0},
      {-0.00003f, 0},    {0.00004f, 1},     {-0.00004f, -1},   {0.25f, 8191},
      {2.0f, 32767},     {-3.0f, -32767},   {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 32767},
  };
  auto clip = AudioClip::Create("c", static_cast<int>(std::size(cases)), 1, 44100);
  for (std::size_t i = 0; i < std::size(cases); ++i) clip->data()[i] = cases[i].value;
  const std::vector<std::uint8_t> bytes = EncodeWav(*clip);
  const std::string b(bytes.begin(), bytes.end());
  // Stops the test before Sample could read past the end of a short file.
  ASSERT_EQ(b.size(), 44 + 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Sample(b, i), cases[i].pcm) << "value " << cases[i].value;
}

TEST_F(WavTest, TheHeaderFollowsTheClip) {
  // Besides a full recording there are a clip of three samples, a stereo one and an empty one,
  // which must still give a complete 44-byte header with a data size of 0.
  struct Case {
    int channels, rate, samples;
  } cases[] = {{1, 44100, 573300}, {1, 8000, 3}, {2, 22050, 10}, {1, 44100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + " Hz");
    auto clip = AudioClip::Create("c", c.samples, c.channels, c.rate);
    const std::vector<std::uint8_t> bytes = EncodeWav(*clip);
    const std::string b(bytes.begin(), bytes.end());
    // Two bytes for each sample of each channel: 10 stereo samples give 40.
    const std::uint32_t data = static_cast<std::uint32_t>(c.samples * c.channels * 2);
    ASSERT_EQ(b.size(), 44 + data);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8-byte head, so it is the data size plus 36.
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(Le16(b, 20), 1);  // PCM
    EXPECT_EQ(Le16(b, 22), c.channels);
    EXPECT_EQ(Le32(b, 24), static_cast<std::uint32_t>(c.rate));
    // Bytes per second, 88200 for stereo at 22050 Hz; the next field is the bytes of one frame, 4
    // for stereo.
    EXPECT_EQ(Le32(b, 28), static_cast<std::uint32_t>(c.rate * c.channels * 2));
    EXPECT_EQ(Le16(b, 32), c.channels * 2);
    EXPECT_EQ(Le16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(Le32(b, 40), data);
  }
}

TEST_F(WavTest, ARecordingOfA12Point7SecondPageCovers13SecondsAlsoWhenStoppedAfter3) {
  struct Case {
    const char* what;
    std::optional<int> stopAfter;
    std::size_t heard;  // samples of the tone; the rest is silence
  } cases[] = {{"to the end", std::nullopt, 573300}, {"stopped after 3 s", 3, 132300}};
  // Both rounds write to the same path, so the second also replaces an existing recording.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioClipPtr clip = Record(12.7f, c.stopAfter);
    ASSERT_TRUE(clip);
    const fs::path file = dir / "record" / "BK02" / "BK02_05.wav";
    ASSERT_TRUE(WriteWav(file.string(), *clip));
    // 573300 samples of 2 bytes plus the 44-byte header.
    EXPECT_EQ(fs::file_size(file), 1146644u);
    const std::string b = ReadAll(file);
    ASSERT_EQ(b.size(), 1146644u);
    EXPECT_EQ(Le32(b, 40), 1146600u);
    EXPECT_EQ(Le32(b, 4), 1146636u);
    for (std::size_t i = 0; i < 573300; ++i) {
      // 32767.0 makes the product a double; in float it could round up to a whole number before it
      // is truncated.
      const std::int16_t expected = static_cast<std::int16_t>(std::trunc(clip->data()[i] * 32767.0));
      ASSERT_EQ(Sample(b, i), expected) << "sample " << i;
    }
    // Ends as one past the last sample that is not zero, so it compares directly with a count of
    // samples.
    std::size_t lastHeard = 0;
    for (std::size_t i = 0; i < 573300; ++i)
      if (Sample(b, i) != 0) lastHeard = i + 1;
    // The tone crosses zero about every 50 samples (44100 / 440 / 2), so its last few samples may
    // be zero themselves. The upper bound shows that nothing sounds after the stop.
    EXPECT_GT(lastHeard, c.heard - 50);
    EXPECT_LE(lastHeard, c.heard);

    // Our own reader takes it back as written.
    AudioClipPtr back = ReadWav(file.string(), "back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples(), 573300);
    EXPECT_EQ(back->channels(), 1);
    EXPECT_EQ(back->frequency(), 44100);
  }
}

TEST_F(WavTest, PythonsWaveModuleReadsTheRecording) {
  if (!HaveTool("python3")) GTEST_SKIP() << "python3 is not installed (scripts/setup installs it)";
  AudioClipPtr clip = Record(12.7f, 3);
  ASSERT_TRUE(clip);
  const fs::path file = dir / "BK01_03.wav";
  ASSERT_TRUE(WriteWav(file.string(), *clip));
  const fs::path script = dir / "read.py";
  // Prints three lines: the format as the module sees it, the extent and peaks of the sound, and
  // the size fields checked against the real file size. The unpacking takes one value per frame,
  // so it fits mono files only.
  ASSERT_TRUE(WriteFileAtomically(script.string(),
                                  "import os, struct, sys, wave\n"
                                  "path = sys.argv[1]\n"
                                  "with wave.open(path, 'rb') as w:\n"
                                  "    n = w.getnframes()\n"
                                  "    frames = w.readframes(n)\n"
                                  "    print(w.getnchannels(), w.getframerate(), w.getsampwidth() * 8, n,\n"
                                  "          w.getcomptype())\n"
                                  "samples = struct.unpack('<%dh' % n, frames)\n"
                                  "last = max((i + 1 for i, v in enumerate(samples) if v), default=0)\n"
                                  "print(last, max(samples), min(samples))\n"
                                  "with open(path, 'rb') as f:\n"
                                  "    head = f.read(44)\n"
                                  "size = os.path.getsize(path)\n"
                                  "riff, = struct.unpack_from('<I', head, 4)\n"
                                  "data, = struct.unpack_from('<I', head, 40)\n"
                                  "print(size, riff + 8 == size, data + 44 == size, len(frames) == data)\n"));
  int status = 0;
  // The quotes keep paths with spaces whole, and 2>&1 puts Python's error text into `out`, where a
  // failed check shows it.
  const std::string out = Output("python3 '" + script.string() + "' '" + file.string() + "' 2>&1", status);
  ASSERT_EQ(status, 0) << out;
  std::istringstream in(out);
  int channels = 0, rate = 0, bits = 0, frames = 0, last = 0, high = 0, low = 0;
  long size = 0;
  std::string comp, riffOk, dataOk, framesOk;
  in >> channels >> rate >> bits >> frames >> comp >> last >> high >> low >> size >> riffOk >> dataOk >> framesOk;
  // One check covers all twelve values, since a stream that fails once reads nothing more. The
  // variables must stay in the order in which the script prints them.
  ASSERT_TRUE(in) << out;
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(frames, 573300);
  // The module's name for uncompressed samples.
  EXPECT_EQ(comp, "NONE");
  // The tone (amplitude one half) for the first 3 s, then silence to the end of the 13 s.
  EXPECT_GT(last, 132250);
  EXPECT_LE(last, 132300);
  // Half of 32767 is 16383.5, truncated to 16383. The lower limits of 16300 show that the tone
  // really reaches its peaks both ways.
  EXPECT_LE(high, 16383);
  EXPECT_GT(high, 16300);
  EXPECT_GE(low, -16383);
  EXPECT_LT(low, -16300);
  EXPECT_EQ(size, 1146644);
  EXPECT_EQ(riffOk, "True");
  EXPECT_EQ(dataOk, "True");
  EXPECT_EQ(framesOk, "True");
}

TEST_F(WavTest, SoxiReadsTheRecording) {
  if (!HaveTool("soxi")) GTEST_SKIP() << "soxi is not installed (scripts/setup installs the sox package)";
  AudioClipPtr clip = Record(12.7f, 3);
  ASSERT_TRUE(clip);
  const fs::path file = dir / "BK01_03.wav";
  ASSERT_TRUE(WriteWav(file.string(), *clip));
  // Each flag makes soxi print a single field, so it is run once per row. The duration follows
  // from 573300 / 44100 = 13.
  struct Field {
    const char* flag;
    const char* value;
  } fields[] = {{"-t", "wav"}, {"-c", "1"}, {"-r", "44100"}, {"-b", "16"}, {"-s", "573300"},
                {"-D", "13.000000"}, {"-e", "Signed Integer PCM"}};
  for (const Field& f : fields) {
    int status = 0;
    std::string out = Output(std::string("soxi ") + f.flag + " '" + file.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << f.flag << ": " << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    EXPECT_EQ(out, f.value) << "soxi " << f.flag;
  }
}

TEST_F(WavTest, MissingFoldersAreMadeAndARecordingReplacesTheOldFile) {
  const fs::path file = dir / "record" / "BK01" / "BK01_03.wav";
  // Makes sure that the folders are WriteWav's work and not left from before.
  ASSERT_FALSE(fs::exists(dir / "record"));
  AudioClipPtr first = Record(1.0f, std::nullopt);
  ASSERT_TRUE(WriteWav(file.string(), *first));
  // One second is 44100 samples of 2 bytes.
  EXPECT_EQ(fs::file_size(file), 44u + 88200u);

  AudioClipPtr second = Record(2.5f, 1);
  ASSERT_TRUE(WriteWav(file.string(), *second));
  // Three seconds, although only one was recorded: 2.5 is rounded up and the early stop does not
  // shorten the file.
  EXPECT_EQ(fs::file_size(file), 44u + 3 * 88200u);
  // Nothing but the recording is left in its folder.
  int entries = 0;
  // Adds 1 for each entry other than the recording, such as a leftover temporary file.
  for (const auto& e : fs::directory_iterator(file.parent_path())) entries += e.path() != file;
  EXPECT_EQ(entries, 0);
}

TEST_F(WavTest, AFileThatCannotBeWrittenLeavesTheOldOne) {
  const fs::path file = dir / "record" / "BK01" / "BK01_03.wav";
  AudioClipPtr old = Record(1.0f, std::nullopt);
  ASSERT_TRUE(WriteWav(file.string(), *old));
  const std::string before = ReadAll(file);

  // The disk takes no more than 100 kB a file: the 13 s recording (1.1 MB) cannot be written.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
  // the write fails with an error instead.
  auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again without privileges. The old
  // file, 88244 bytes, would still fit; the new one would not.
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  AudioClipPtr recording = Record(12.7f, 3);
  // Kept in a variable and checked later: the limit and the handler belong to the whole process
  // and must be restored before a check can end the test.
  const bool written = WriteWav(file.string(), *recording);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  // The failed write must not have touched the old recording, not even in part.
  EXPECT_EQ(ReadAll(file), before);
  int entries = 0;
  for (const auto& e : fs::directory_iterator(file.parent_path())) entries += e.path() != file;
  EXPECT_EQ(entries, 0) << "a temporary file was left behind";

  // A folder that cannot be made (a file stands where it should be) fails without a file.
  ASSERT_TRUE(WriteFileAtomically((dir / "blocked").string(), "x"));
  // "blocked" is a plain file, so no folder can be made below it. Any clip will do here, as the
  // path alone causes the failure.
  EXPECT_FALSE(WriteWav((dir / "blocked" / "BK03" / "BK03_01.wav").string(), *old));
  EXPECT_EQ(ReadAll(dir / "blocked"), "x");
}

}  // namespace
}  // namespace arbook

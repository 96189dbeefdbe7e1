#pragma once
// arbook-demo's work: everything a fresh installation needs to run with demo content.
//
// Layout under the output folder:
//   bk/ARColoring_BK            colouring bundle: coloring/1-01.png ... coloring/3-09.png
//                               (1024 x 1024) and coloring/thumb_1-01.png ... (256 x 256)
//   bk/Video_BK                 video bundle, entries stored: video/BK01_01.mp4 ...
//                               video/BK03_09.mp4 (640 x 360, 25 fps, 4 to 8 s, MPEG-4 + AAC)
//   assets/covers/cover1.png ... cover3.png           book covers (600 x 800), index = book - 1
//   assets/shadeTxts/shadeTxt1.png ... shadeTxt3.png  book title texts, transparent
//   assets/sounds/backMusic.wav       background music, 20 s, loops
//   assets/sounds/waveSound.wav       character wave
//   assets/sounds/jumpSound.wav       character jump
//   assets/sounds/danceSound.wav      character dance
//   assets/sounds/titleScanSound.wav  character screen
//   assets/sounds/recognitionSound.wav  a page recognised by the camera
//   assets/characters/vesper.glb ... pella.glb  the six figures (figures.h): glTF 2.0
//                               binary, one skinned mesh each with the clips idle, dance,
//                               wave, jump and walk
//   assets/ui/NAME.png          the app's UI pictures (ui_art.h), RGBA, transparent around
//                               every shape but the two backgrounds:
//     main menu   mainBg 1080 x 1920, mainTitle 900 x 420; logOn, logOff, soundOn, soundOff,
//                 aboutButton 160 x 160; scanButton 840 x 300; bookButton, colorButton
//                 400 x 400; langChnOn/Off, langEngOn/Off, langKorOn/Off 360 x 120;
//                 langListBg 300 x 370, langItemBg 270 x 110, langCheck 96 x 96;
//                 optionChn, optionEng, optionKor 128 x 96
//     popup       popupPanel 900 x 600, popupButton 240 x 120, popupBigButton 400 x 120,
//                 popupClose 160 x 160
//     about       aboutBg 1080 x 1920, backButton 160 x 160, aboutTab 200 x 120,
//                 aboutBullet 64 x 64, aboutPanel 1000 x 620; sprMain, sprScan, sprChara,
//                 sprColor, sprInfo 440 x 540
//     caution     infoPanel 920 x 1100, cautionIcon 180 x 180, toggleBox, toggleCheck 96 x 96,
//                 infoButton 380 x 130
//   assets/BA_Bramkin/targets.txt  the AR target list (ar_targets.h): covers BK01_00 ...,
//                               pages BK01_01 ... BK03_09, character pages BK01_CHA02 ...;
//                               rewritten whenever it differs from the demo's list
//   targets/pictures/NAME.png   the picture of every target (target_pictures.h)
//   targets/demo_book.pdf       the printable demo book (book_pdf.h): one A4 page per target
//                               in list order, each picture at its printed size; made again
//                               when the target list was rewritten
//   camera/camera.mp4           the demo camera video over three pages (camera_video.h)
//   assets/titles/NAMELANG.png  title banners (560 x 140), NAME one of login, register,
//                               memberInfo, scan, playlist, coloring, colorConfig and LANG
//                               one of Chn, Eng, Kor; each in its language's font
// Sounds are mono 16-bit PCM at 44100 Hz. Every file that already exists is kept; bundles are
// built in a hidden staging folder (.stage) and packed when all their parts are there.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo_video.h"

namespace arbook::demo {

struct DemoResult {
  int written = 0;                  // files made in this run
  int kept = 0;                     // outputs that were already there
  std::vector<std::string> errors;  // empty on success
};

// Page name of video slot index (0..26): "BK01_01" ... "BK03_09".
std::string PageContentName(int index);

// How the page video of slot index is made (4 to 8 s, the book's colour, its name).
DemoVideoOptions PageVideoOptions(int index, const std::string& fontPath);

DemoResult WriteDemoContent(const std::filesystem::path& outDir, int threads,
                            const std::function<void(const std::string&)>& log);

}  // namespace arbook::demo

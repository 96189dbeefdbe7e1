#pragma once
// The app's enumerations: plain integers in declared order.
namespace arbook {

struct Enums {
  // Screen identifiers for the screen switcher.
  enum class UI : int { about = 0, info = 1, login = 2, main = 3, scan = 4, color = 5 };
  // Playback and recording state of the scan screen.
  enum class recordStatus : int {
    nothing = 0,
    allStop = 1,
    normalPlay = 2,
    normalPause = 3,
    voicePlay = 4,
    voicePause = 5,
    recording = 6
  };
  // Request kinds of the account client.
  enum class SignalType : int { Login = 0, Register = 1 };
  // Which character set a recognised target shows.
  enum class CharacterType : int {
    cover = 0,
    ptPage = 1,
    vrPage = 2,
    mdPage = 3,
    vesperSolo = 4,
    tobbinSolo = 5,
    mossSolo = 6,
    ruskSolo = 7,
    dumdumSolo = 8,
    pellaSolo = 9
  };
};

}  // namespace arbook

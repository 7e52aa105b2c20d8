#pragma once

#include <array>
#include <string_view>

// The one table of strings that components meet through: tags, object names, scene names and
// stored-settings keys. Every comparison and look-up in the game uses these constants.
namespace sw::vocab {

namespace tag {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view Playerbullet1 = "Playerbullet1";
inline constexpr std::string_view Playerrocket = "Playerrocket";
inline constexpr std::string_view Enemybullet1 = "Enemybullet1";
inline constexpr std::string_view Enemybullet2 = "Enemybullet2";
inline constexpr std::string_view Enemyrocket = "Enemyrocket";
inline constexpr std::string_view Enemylaser = "Enemylaser";
inline constexpr std::string_view Star = "Star";
inline constexpr std::string_view Life = "Life";
inline constexpr std::string_view Gun = "Gun";
inline constexpr std::string_view Rocket = "Rocket";
}  // namespace tag

namespace name {
inline constexpr std::string_view Manage = "Manage";
inline constexpr std::string_view Barlife = "Barlife";
inline constexpr std::string_view Managelevel = "Managelevel";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Canvas = "Canvas";
inline constexpr std::string_view Bulletaudio = "Bulletaudio";
inline constexpr std::string_view Menuaudio = "Menuaudio";
inline constexpr std::string_view Levelaudio = "Levelaudio";
inline constexpr std::string_view Collisionaudio = "Collisionaudio";
inline constexpr std::string_view Rocketaudio = "Rocketaudio";
inline constexpr std::string_view SoundButton = "Sound-button";
inline constexpr std::string_view ExitButton = "Exit-button";
inline constexpr std::string_view SelectPlayerButton = "Select-player-button";
inline constexpr std::string_view LevelsButton = "Levels-button";
inline constexpr std::string_view Playbutton = "Playbutton";
inline constexpr std::string_view Pausemenu = "Pausemenu";
inline constexpr std::string_view Winmenu = "Winmenu";
inline constexpr std::string_view Losemenu = "Losemenu";
inline constexpr std::string_view Bossaudio = "Bossaudio";
inline constexpr std::string_view Wincue = "Wincue";
inline constexpr std::string_view Losecue = "Losecue";

// The 24 waypoints of "Play": Targetposition[n - 1] is "Targetposition<n>".
inline constexpr std::array<std::string_view, 24> Targetposition = {
    "Targetposition1",  "Targetposition2",  "Targetposition3",  "Targetposition4",
    "Targetposition5",  "Targetposition6",  "Targetposition7",  "Targetposition8",
    "Targetposition9",  "Targetposition10", "Targetposition11", "Targetposition12",
    "Targetposition13", "Targetposition14", "Targetposition15", "Targetposition16",
    "Targetposition17", "Targetposition18", "Targetposition19", "Targetposition20",
    "Targetposition21", "Targetposition22", "Targetposition23", "Targetposition24"};

// The ten waypoints of the path enemy's schedule, in the order of its list.
inline constexpr std::array<std::string_view, 10> PathWaypoints = {
    "Targetposition11", "Targetposition2", "Targetposition10", "Targetposition15",
    "Targetposition4",  "Targetposition6", "Targetposition21", "Targetposition22",
    "Targetposition23", "Targetposition24"};
}  // namespace name

namespace scene {
// The start scene's name is never used by the game itself; the application opens it.
inline constexpr std::string_view Start = "Start";
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Play = "Play";
}  // namespace scene

namespace key {
inline constexpr std::string_view Lock = "Lock";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view UnlockPlayer2 = "UnlockPlayer2";
inline constexpr std::string_view UnlockPlayer3 = "UnlockPlayer3";
inline constexpr std::string_view UnlockPlayer4 = "UnlockPlayer4";
inline constexpr std::string_view UnlockPlayer5 = "UnlockPlayer5";
inline constexpr std::string_view Gem = "Gem";
// The purchase flags of ships 2 to 5, in order: UnlockPlayers[ship - 2].
inline constexpr std::array<std::string_view, 4> UnlockPlayers = {UnlockPlayer2, UnlockPlayer3,
                                                                  UnlockPlayer4, UnlockPlayer5};
}  // namespace key

}  // namespace sw::vocab

#pragma once
#include <cstdint>

#include "platform/voxel/VoxFile.h"

namespace vc::modelgen {

// The colour indices every shipped model shares, so a designer finds the same colour at the
// same place in each file. Paint and Second are the colours a mover recolours; each model
// gives them its own starting colours.
namespace colors {
inline constexpr std::uint8_t Paint = 1;
inline constexpr std::uint8_t Second = 2;
inline constexpr std::uint8_t Window = 3;
inline constexpr std::uint8_t Tyre = 4;
inline constexpr std::uint8_t Hub = 5;
inline constexpr std::uint8_t White = 6;
inline constexpr std::uint8_t Headlight = 7;
inline constexpr std::uint8_t TailLight = 8;
inline constexpr std::uint8_t DarkHair = 9;
inline constexpr std::uint8_t BlondeHair = 10;
inline constexpr std::uint8_t Skin = 11;
inline constexpr std::uint8_t Shoe = 12;
inline constexpr std::uint8_t DarkGrey = 13;
inline constexpr std::uint8_t MidGrey = 14;
inline constexpr std::uint8_t LightGrey = 15;
inline constexpr std::uint8_t AlienGreen = 16;
inline constexpr std::uint8_t AlienGrey = 17;
inline constexpr std::uint8_t Purple = 18;
inline constexpr std::uint8_t Black = 19;
inline constexpr std::uint8_t Metal = 20;
inline constexpr std::uint8_t Glow = 21;
inline constexpr std::uint8_t Orange = 22;
inline constexpr std::uint8_t Wood = 23;
inline constexpr std::uint8_t Yellow = 24;
inline constexpr std::uint8_t Red = 25;
inline constexpr std::uint8_t Glass = 26;
inline constexpr std::uint8_t Rope = 27;
}  // namespace colors

// The shared colours over the editor's default palette, with Paint and Second as given.
voxel::VoxPalette ModelPalette(voxel::Color32 paint, voxel::Color32 second);

}  // namespace vc::modelgen

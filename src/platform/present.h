#pragma once
#include <cstdint>
#include <string_view>

struct SDL_Surface;

namespace platform {

// How a finished frame reaches the window: uploaded to a texture that the renderer scales (on
// a real graphics card the card does the work), or copied, scaled by us, into the window's own
// pixels (where the "accelerated" renderer is software GL, uploading, scaling and showing a
// texture costs several times what copying the pixels does, and its driver some 100 MB).
enum class PresentPath { Texture, Surface };

// The name the player sets in KRANTOVAR_PRESENT to choose the path: "texture" or "surface".
inline constexpr const char* kPresentVariable = "KRANTOVAR_PRESENT";

// True when a renderer's or GL driver's name says it draws with the processor (Mesa's
// llvmpipe, softpipe and swrast, SDL's software renderer).
bool SoftwareRendererName(std::string_view name);

// The path to use. `chosen` is KRANTOVAR_PRESENT's value (empty when unset; any other value
// than the two names leaves the choice to the machine); `gpuDevice` whether the machine has a
// graphics device node at all; `rendererName` the accelerated renderer's GL renderer (or SDL
// renderer) name, asked only when there is a device.
PresentPath ChoosePresentPath(std::string_view chosen, bool gpuDevice,
                              std::string_view rendererName);

// Whether KRANTOVAR_PRESENT's value is one of the two names.
bool KnownPresentChoice(std::string_view chosen);

// Copies the 800 x 600 ARGB frame into `to` (32 bits a pixel, the same channel order) with its
// top-left corner at (x, y) (at or right of and below `to`'s corner), every pixel a `scale` x
// `scale` square; what falls past `to`'s right or bottom edge is left out.
void ScaleWhole(const SDL_Surface* frame, SDL_Surface* to, int x, int y, int scale);

}  // namespace platform

#pragma once
// The natural-leather picture of the dye preview and its tint: the picture is generated
// (vegetable-tanned leather: a warm tan with soft mottling, a fine grain of pores and a few
// growth lines), and the tint scales every pixel so that the picture's average colour
// becomes a predicted dye colour while its grain stays.
#include <QImage>

#include <array>

#include "maker/dye_mixer.h"

namespace quillon {

// The generated picture of natural leather, 279 x 114 pixels, the same on every call.
QImage MakeNaturalLeatherTexture();

// The average colour of a picture, sampled on a grid of at most about 64 x 64 points
// (every max(1, height / 64)-th row and max(1, width / 64)-th column from 0). An empty
// picture gives the bare leather (187, 142, 123).
std::array<double, 3> LeatherTextureAverage(const QImage &image);

// A copy of `scaled` in which every channel is multiplied by colour / max(1, average) of
// its channel, capped at 255 and rounded (halves to even); alpha 255.
QImage TintLeatherTexture(const QImage &scaled, const std::array<double, 3> &average, const TDyeRGB &colour);

}  // namespace quillon

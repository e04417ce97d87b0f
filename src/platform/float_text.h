#pragma once
// Single-precision numbers as the text of the double they widen to, for writers that put
// out many coordinates (automation replies; later DXF and SVG).
//
// The text is exactly writeGeneral15(static_cast<double>(value)) of platform/number_chars.h
// for every float. A float is m * 2^e with m below 2^24; wherever m * 2^e (e >= 0) or
// m * 5^-e (e < 0) fits in 128 bits, the widened value is that integer times a power of
// ten, and its 15 significant digits are found by one integer division with the exact
// remainder deciding the rounding (halves to even). That covers every float from about
// 5e-7 upwards; smaller magnitudes go through std::to_chars.
#include <cstddef>

namespace quillon {

// Room that writeFloatGeneral15 needs.
inline constexpr std::size_t kFloatGeneral15Size = 32;

// Writes writeGeneral15(static_cast<double>(value)) to out, which has room for
// kFloatGeneral15Size characters; returns the text's length.
std::size_t writeFloatGeneral15(float value, char *out);

}  // namespace quillon

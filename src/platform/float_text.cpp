/*
 * Turns a float into decimal text of up to 15 significant digits, using integer arithmetic. The
 * value becomes an exact integer v over 10^k, v is cut to its leading digits with one rounding,
 * and those digits are laid out in plain or exponent form. Zeros, subnormals, infinities, NaN and
 * values that need more than 44 factors of five go to writeGeneral15 instead.
 */
#include "platform/float_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/number_chars.h"

namespace quillon {

namespace {

using TUint128 = unsigned __int128;

// 2^24 * 5^44 < 2^128 <= 2^24 * 5^45.
constexpr int kMostFives = 44;
constexpr int kDigits = 15;

struct TPowers {
  TUint128 Ten[39]{};  // 10^0 ... 10^38
  TUint128 Five[kMostFives + 1]{};
  std::uint64_t Ten64[20]{};  // 10^0 ... 10^19
};

constexpr TPowers makePowers() {
  TPowers t;
  t.Ten[0] = 1;
  for (int i = 1; i < 39; ++i) t.Ten[i] = t.Ten[i - 1] * 10;
  t.Five[0] = 1;
  for (int i = 1; i <= kMostFives; ++i) t.Five[i] = t.Five[i - 1] * 5;
  for (int i = 0; i < 20; ++i) t.Ten64[i] = static_cast<std::uint64_t>(t.Ten[i]);
  return t;
}

constexpr TPowers kPowers = makePowers();

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of v > 0. With t = floor(bits * log10(2)), v lies in
// [10^(t-1), 10^(t+1)), so one comparison settles it.
int digitCount(std::uint64_t v) {
  // 1233 / 4096 approximates log10(2). 999 and 1000 both have 10 bits, so t is 3 for both, and the
  // comparison with 10^3 gives 3 and 4 digits.
  const int t = (static_cast<int>(std::bit_width(v)) * 1233) >> 12;
  return t + (v >= kPowers.Ten64[t] ? 1 : 0);
}
int digitCount(TUint128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  const int bits = high != 0 ? 64 + static_cast<int>(std::bit_width(high))
                             : static_cast<int>(std::bit_width(static_cast<std::uint64_t>(v)));
  // 128 bits give t = 38, the last index of Ten, as 64 bits give 19, the last of Ten64.
  const int t = (bits * 1233) >> 12;
  return t + (v >= kPowers.Ten[t] ? 1 : 0);
}

// The unnamed argument only selects the overload, so that leadingDigits divides in the width of
// its T.
std::uint64_t tenTo(std::uint64_t, int p) { return kPowers.Ten64[p]; }
TUint128 tenTo(TUint128, int p) { return kPowers.Ten[p]; }

// The first 15 significant digits of v (which has `digits` digits), rounded to nearest
// with halves to even. The result may be 10^15 after rounding up.
template <class T>
std::uint64_t leadingDigits(T v, int digits) {
  if (digits <= kDigits) return static_cast<std::uint64_t>(v);
  const T divisor = tenTo(T(), digits - kDigits);
  T q = v / divisor;
  const T rest = v - q * divisor;
  // The divisor is a power of ten of at least 10, hence even, and half is exact.
  const T half = divisor / 2;
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return static_cast<std::uint64_t>(q);
}

// Writes the n digits of q (n >= 1) to out.
void putDigits(std::uint64_t q, int n, char *out) {
  // Filled from the right end, so n must be exactly the digit count of q.
  char *p = out + n;
  while (q >= 100) {
    const auto pair = static_cast<std::size_t>(q % 100) * 2;
    q /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (q >= 10) {
    const auto pair = static_cast<std::size_t>(q) * 2;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  } else {
    *--p = static_cast<char>('0' + q);
  }
}

}  // namespace

std::size_t writeFloatGeneral15(float value, char *out) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  std::uint32_t m = bits & 0x7FFFFF;
  // Infinity, NaN, zeros and subnormals.
  if (biased == 0xFF || biased == 0) return writeGeneral15(static_cast<double>(value), out);
  m |= 0x800000;
  // 150 is the exponent bias 127 plus the 23 fraction bits, which makes m an integer.
  int e = static_cast<int>(biased) - 150;
  if (e < 0) {
    // Dropping trailing zero bits needs fewer factors of five; the limit -e keeps e from passing
    // 0. 0.5 goes from 2^23 * 2^-24 to 1 * 2^-1.
    const int z = std::min(std::countr_zero(m), -e);
    m >>= z;
    e += z;
  }
  if (-e > kMostFives) return writeGeneral15(static_cast<double>(value), out);

  // |value| = v / 10^k exactly.
  const TUint128 v = e >= 0 ? TUint128(m) << e : TUint128(m) * kPowers.Five[-e];
  const int k = e >= 0 ? 0 : -e;
  int digits = 0;
  std::uint64_t q = 0;
  if ((v >> 64) == 0) {
    const auto v64 = static_cast<std::uint64_t>(v);
    digits = digitCount(v64);
    q = leadingDigits(v64, digits);
  } else {
    digits = digitCount(v);
    q = leadingDigits(v, digits);
  }
  int x = digits - 1 - k;  // the decimal exponent of the first digit
  int n = std::min(digits, kDigits);
  // 10^15 has 16 digits, one more than d holds; it becomes the digit 1 with the exponent raised by
  // one.
  if (q == kPowers.Ten64[kDigits]) {
    q = 1;
    n = 1;
    ++x;
  }
  // x stays as it is, so 100 becomes the digit 1 with x = 2, and the layout below puts the two
  // zeros back.
  while (n > 1 && q % 10 == 0) {
    q /= 10;
    --n;
  }
  char d[kDigits];
  putDigits(q, n, d);

  char *p = out;
  if (bits >> 31) *p++ = '-';
  if (x < -4 || x >= kDigits) {
    *p++ = d[0];
    if (n > 1) {
      *p++ = '.';
      p = std::copy(d + 1, d + n, p);
    }
    *p++ = 'E';
    if (x < 0) *p++ = '-';
    const int ax = x < 0 ? -x : x;
    // A finite float is below 10^39, so two exponent digits suffice.
    if (ax >= 10) *p++ = static_cast<char>('0' + ax / 10);
    *p++ = static_cast<char>('0' + ax % 10);
  } else if (x >= 0) {
    if (n <= x + 1) {
      p = std::copy(d, d + n, p);
      p = std::fill_n(p, x + 1 - n, '0');
    } else {
      p = std::copy(d, d + x + 1, p);
      *p++ = '.';
      p = std::copy(d + x + 1, d + n, p);
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    // 0.0625 has the digits 625 and x = -2, so one zero follows the point.
    p = std::fill_n(p, -x - 1, '0');
    p = std::copy(d, d + n, p);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace quillon

#include "base/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vk {

namespace {

// ---------------------------------------------------------------------------
// Reading

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Every digit, before or after the point, goes into one accumulator: a 64-bit
// integer while it fits, a double from the first digit that would not.
struct Accumulator {
  int64_t whole = 0;
  double wide = 0.0;
  bool isWide = false;

  void add(int digit) {
    if (isWide) {
      wide = wide * 10 + digit;
    } else if (whole > (std::numeric_limits<int64_t>::max() - digit) / 10) {
      isWide = true;
      wide = static_cast<double>(whole) * 10 + digit;
    } else {
      whole = whole * 10 + digit;
    }
  }
  double asDouble() const { return isWide ? wide : static_cast<double>(whole); }
};

// ---------------------------------------------------------------------------
// Writing

constexpr int kSignificantDigits = 16;
// Added before a digit of the integer part is truncated, so that a quotient
// just below a whole number still gives the digit it stands for.
constexpr double kGuard = 0.01;
constexpr int kUnset = std::numeric_limits<int>::min();

// Positions count from 0 at the left. With decimals the point sits at `point`
// and the integer positions are 0 .. integers - 1; without, there is no point
// and every position is an integer position.
struct Layout {
  int length;
  int decimals;
  int point;     // -1 without decimals
  int integers;
};

Layout MakeLayout(int length, int decimals) {
  if (decimals <= 0) return {length, 0, -1, length};
  return {length, decimals, length - decimals - 1, length - decimals - 1};
}

bool Overflow(const Layout& layout, char* out) {
  if (layout.length > 0) std::memset(out, '*', static_cast<size_t>(layout.length));
  return false;
}

void PutPoint(const Layout& layout, char* out) {
  if (layout.decimals > 0) out[layout.point] = '.';
}

bool IntegerToText(int64_t value, const Layout& layout, char* out) {
  uint64_t magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int pos = layout.integers - 1;
  do {
    if (pos < 0) return Overflow(layout, out);
    out[pos--] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    if (pos < 0) return Overflow(layout, out);
    out[pos--] = '-';
  }
  std::memset(out, ' ', static_cast<size_t>(pos + 1));
  PutPoint(layout, out);
  if (layout.decimals > 0) {
    std::memset(out + layout.point + 1, '0', static_cast<size_t>(layout.decimals));
  }
  return true;
}

// The state of one rounded conversion: the bytes written so far, the first
// significant position s and the fraction f not yet turned into digits.
struct FloatingText {
  const Layout& layout;
  char* out;
  double fraction;
  int first = kUnset;

  bool hasFirst() const { return first != kUnset; }

  // The next digit of the fraction: f × 10 split into its integer part, the
  // digit, and its fraction, the new f. The digit is never guarded: a guard
  // here would turn the 0.3999... that a stored 0.4 is into a 4.
  int nextDigit() {
    double digit = 0.0;
    fraction = std::modf(fraction * 10, &digit);
    return static_cast<int>(digit);
  }

  // Integer digits from the last integer position leftwards; blanks before
  // them. False when the integer part needs more positions than there are.
  bool writeIntegerDigits(double whole) {
    int pos = layout.integers - 1;
    for (;;) {
      double quotientWhole = 0.0;
      const double quotientFraction = std::modf(whole / 10 + kGuard, &quotientWhole);
      whole = quotientWhole;
      const int digit = static_cast<int>(quotientFraction * 10 + kGuard);
      out[pos] = static_cast<char>('0' + digit);
      if (digit != 0) first = pos;
      if (whole < 1) break;
      if (--pos < 0) return false;
    }
    std::memset(out, ' ', static_cast<size_t>(pos));
    return true;
  }

  // Decimal digits rightwards from the point, up to the sixteenth significant
  // digit; the positions after it are filled by the rounding walk.
  void writeDecimalDigits() {
    for (int pos = layout.point + 1; pos < layout.length; ++pos) {
      const bool firstWasSet = hasFirst();
      const int digit = nextDigit();
      out[pos] = static_cast<char>('0' + digit);
      // A significant digit right of the point counts from the position
      // before it, so that s + 16 is the sixteenth significant digit.
      if (!firstWasSet && digit != 0) first = pos - 1;
      if (firstWasSet && pos == first + kSignificantDigits) break;
    }
  }

  // Positions right of the sixteenth significant digit; negative when the
  // text holds fewer significant digits than that.
  int zeroCount() const {
    if (!hasFirst()) return 0;
    return layout.length - first - kSignificantDigits - (layout.decimals > 0 ? 1 : 0);
  }

  // Whether the digits not written round the text up. A 4 followed by nines
  // up to the sixteenth significant digit is a 5 that the binary fraction fell
  // just short of (2.005 is stored as 2.00499999...).
  bool roundsUp(int zeros) {
    const int next = nextDigit();
    if (next != 4 || zeros >= 0) return next >= 5;
    const int lookAhead = -zeros;
    for (int i = 1; i <= lookAhead; ++i) {
      const int digit = nextDigit();
      const int least = i == lookAhead ? 2 : 9;
      if (digit < least) return false;
    }
    return true;
  }

  bool isIntegerPosition(int pos) const {
    return pos < layout.integers || (layout.decimals > 0 && pos == layout.point + 1);
  }

  // Zeroes the positions right of the sixteenth significant digit and carries
  // a round-up leftwards. False when the carry runs past the first position.
  bool roundingWalk(int zeros, bool roundUp) {
    for (int pos = layout.length - 1;; --pos) {
      if (pos < 0) return false;
      if (pos == layout.point) continue;
      char& c = out[pos];
      if (zeros > 0) {
        if (isIntegerPosition(pos)) roundUp = c >= '5';
        c = '0';
        --zeros;
        continue;
      }
      if (!roundUp) return true;
      if (c == '9') {
        c = '0';
        continue;
      }
      if (c < '0') {
        c = '1';
        first = pos;
        return true;
      }
      ++c;
      if (!hasFirst()) first = pos;
      return true;
    }
  }

  // A value below 1 with decimals shows its sign before the "0.".
  bool putSign() {
    if (!hasFirst()) return true;  // only zeros: no sign
    const int pos =
        layout.decimals == 0 || first < layout.point ? first - 1 : layout.point - 2;
    if (pos < 0) return false;
    out[pos] = '-';
    return true;
  }
};

bool FloatingToText(const Value& number, const Layout& layout, char* out) {
  const double value = number.floating;
  if (!std::isfinite(value) || number.width == 99) return Overflow(layout, out);
  double whole = 0.0;
  const double fraction = std::modf(std::fabs(value), &whole);
  FloatingText text{layout, out, fraction};
  if (!text.writeIntegerDigits(whole)) return Overflow(layout, out);
  if (layout.decimals > 0) text.writeDecimalDigits();
  const int zeros = text.zeroCount();
  const bool roundUp = text.roundsUp(zeros);
  if (!text.roundingWalk(zeros, roundUp)) return Overflow(layout, out);
  if (std::signbit(value) && !text.putSign()) return Overflow(layout, out);
  PutPoint(layout, out);
  return true;
}

}  // namespace

Value TextToNumber(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && IsWhiteSpace(bytes[i])) ++i;
  bool negative = false;
  if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';

  Accumulator accumulator;
  bool sawPoint = false;
  int decimalDigits = 0;
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '.' && !sawPoint) {
      sawPoint = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    accumulator.add(c - '0');
    if (sawPoint) ++decimalDigits;
  }

  if (!sawPoint && !accumulator.isWide) {
    return Value::Integer(negative ? -accumulator.whole : accumulator.whole);
  }
  double number = accumulator.asDouble();
  if (decimalDigits != 0) number /= std::pow(10.0, decimalDigits);
  return Value::Floating(negative ? -number : number, 0, 0);
}

bool NumberToText(const Value& number, int length, int decimals, char* out) {
  const Layout layout = MakeLayout(length, decimals);
  if (layout.integers <= 0) return Overflow(layout, out);
  if (number.kind == ValueKind::Integer) return IntegerToText(number.integer, layout, out);
  return FloatingToText(number, layout, out);
}

}  // namespace vk

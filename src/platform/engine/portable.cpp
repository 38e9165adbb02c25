// The browser build's stand-ins for the parts of the standard library its libc++ lacks.
#include "platform/engine/portable.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace sw {

namespace fallback {
namespace {
// Writes the whole text or nothing: when it does not fit, the buffer stays untouched and the
// result points at `last`, as std::to_chars reports it. No terminating null is added.
std::to_chars_result put(char* first, char* last, const std::string& s) {
  if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, s.data(), s.size());
  return {first + s.size(), std::errc()};
}

// The fewest significant digits that read back as `v` (as a float when asked), and the decimal
// exponent of the first of them: 0.0125 gives "125" and -2.
void shortestDigits(double v, bool asFloat, std::string& digits, int& exponent) {
  char buf[64];
  // 9 significant digits identify any float and 17 any double, so the search can end there without
  // a match.
  const int most = asFloat ? 9 : 17;
  // `p` counts the digits after the point, so each try has p + 1 significant digits, and the first
  // that reads back is the shortest.
  for (int p = 0; p < most; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p, v);
    // A float arrives widened, so it must be compared as a float: 0.1f matches "1e-01" at once,
    // while as a double it would need many more digits.
    const bool same = asFloat ? std::strtof(buf, nullptr) == static_cast<float>(v)
                              : std::strtod(buf, nullptr) == v;
    if (same || p == most - 1) break;
  }
  digits.clear();
  const char* c = buf;
  // Keeps the digits and drops the decimal point, stopping at the 'e' that the exponent is read
  // after.
  for (; *c && *c != 'e'; ++c)
    if (std::isdigit(static_cast<unsigned char>(*c))) digits += *c;
  exponent = *c == 'e' ? std::atoi(c + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Expects a magnitude without its sign; the caller puts the minus in front.
std::string fixedText(double v, const std::string& digits, int exponent) {
  const int n = static_cast<int>(digits.size());
  // "125" with exponent -2 gets one zero after the point: "0.0125".
  if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  if (exponent + 1 >= n) {
    // A whole number longer than its shortest digits: of the texts that long, the exact value is
    // the nearest one.
    std::vector<char> buf(static_cast<size_t>(exponent) + 8);
    // For 2^60 the shortest digits padded with zeros would give 1152921504606847000; this prints
    // 1152921504606846976.
    std::snprintf(buf.data(), buf.size(), "%.0f", v);
    return buf.data();
  }
  // The point falls inside the digits: "125" with exponent 1 gives "12.5".
  return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<size_t>(exponent + 1));
}

std::string scientificText(const std::string& digits, int exponent) {
  std::string s = digits.substr(0, 1);
  if (digits.size() > 1) s += "." + digits.substr(1);
  char e[16];
  // The exponent has a sign and at least two digits, so 100000 becomes "1e+05".
  std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return s + e;
}
}  // namespace

std::to_chars_result toChars(char* first, char* last, double v, bool asFloat,
                             std::chars_format fmt) {
  // signbit also sees the minus of -0.0, which a comparison with zero would miss, so that value is
  // written "-0".
  const std::string sign = std::signbit(v) ? "-" : "";
  if (std::isnan(v)) return put(first, last, sign + "nan");
  if (std::isinf(v)) return put(first, last, sign + "inf");
  if (v == 0) return put(first, last, sign + "0");
  std::string digits;
  int exponent = 0;
  shortestDigits(std::fabs(v), asFloat, digits, exponent);
  if (fmt == std::chars_format::fixed)
    return put(first, last, sign + fixedText(std::fabs(v), digits, exponent));
  if (fmt == std::chars_format::scientific)
    return put(first, last, sign + scientificText(digits, exponent));
  if (fmt == std::chars_format{}) {
    // No format: the shorter of the two, fixed when they are as long.
    const std::string f = fixedText(std::fabs(v), digits, exponent);
    const std::string e = scientificText(digits, exponent);
    // 100000 becomes "1e+05", one character shorter than fixed; 10000 ties with "1e+04" and stays
    // fixed.
    return put(first, last, sign + (e.size() < f.size() ? e : f));
  }
  // General is %g's choice with its default precision of six, and the shortest digits.
  const bool fixed = exponent >= -4 && exponent < 6;
  // The six only bounds the exponent and cuts no digits: 123456.7 is written in full, while
  // 1000000 becomes "1e+06".
  return put(first, last,
             sign + (fixed ? fixedText(std::fabs(v), digits, exponent)
                           : scientificText(digits, exponent)));
}

namespace {
template <class T>
std::from_chars_result readNumber(const char* first, const char* last, T& v) {
  // strtod would skip leading space and accept a '+', which from_chars refuses, so both are turned
  // away first. The empty range is tested before `*first` is read.
  if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+')
    return {first, std::errc::invalid_argument};
  // strtod needs a terminating null, which the caller's range need not have.
  const std::string text(first, last);
  const char* start = text.c_str();
  // Hexadecimal is not the general format: "0x1p3" reads as its leading 0.
  const size_t signLen = text[0] == '-' ? 1 : 0;
  if (text.size() > signLen + 1 && text[signLen] == '0' &&
      (text[signLen + 1] == 'x' || text[signLen + 1] == 'X')) {
    v = signLen ? -0.0 : 0.0;
    // The result points at the 'x', just past the zero.
    return {first + signLen + 1, std::errc()};
  }
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an older ERANGE would otherwise be
  // taken for this call's.
  errno = 0;
  // A float is parsed by strtof directly, since going through a double could round twice.
  const T d = std::is_same_v<T, float> ? std::strtof(start, &end) : std::strtod(start, &end);
  if (end == start) return {first, std::errc::invalid_argument};
  // `end` points into the copy, so its offset is carried over to the caller's range.
  const char* stop = first + (end - start);
  // ERANGE may also come with a tiny but usable subnormal, so only an infinite or zero result
  // counts as out of range. `v` is then left as it was.
  if (errno == ERANGE && (std::isinf(d) || d == 0)) return {stop, std::errc::result_out_of_range};
  v = d;
  return {stop, std::errc()};
}
}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& v) {
  return readNumber(first, last, v);
}

std::from_chars_result fromChars(const char* first, const char* last, float& v) {
  return readNumber(first, last, v);
}
}  // namespace fallback

// Debian 12's browser toolchain ships libc++ 13, which has integer charconv only.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define SW_FLOAT_CHARCONV 0
#else
#define SW_FLOAT_CHARCONV 1
#endif

std::to_chars_result toChars(char* first, char* last, double v, std::chars_format fmt) {
#if SW_FLOAT_CHARCONV
  return std::to_chars(first, last, v, fmt);
#else
  return fallback::toChars(first, last, v, false, fmt);
#endif
}

std::to_chars_result toChars(char* first, char* last, float v, std::chars_format fmt) {
#if SW_FLOAT_CHARCONV
  return std::to_chars(first, last, v, fmt);
#else
  // Widening a float to double is exact, and the `true` makes the digit search stop at float
  // precision.
  return fallback::toChars(first, last, static_cast<double>(v), true, fmt);
#endif
}

std::to_chars_result toChars(char* first, char* last, double v) {
#if SW_FLOAT_CHARCONV
  return std::to_chars(first, last, v);
#else
  return fallback::toChars(first, last, v, false, std::chars_format{});
#endif
}

std::to_chars_result toChars(char* first, char* last, float v) {
#if SW_FLOAT_CHARCONV
  return std::to_chars(first, last, v);
#else
  return fallback::toChars(first, last, static_cast<double>(v), true, std::chars_format{});
#endif
}

std::from_chars_result fromChars(const char* first, const char* last, double& v) {
#if SW_FLOAT_CHARCONV
  return std::from_chars(first, last, v);
#else
  return fallback::fromChars(first, last, v);
#endif
}

std::from_chars_result fromChars(const char* first, const char* last, float& v) {
#if SW_FLOAT_CHARCONV
  return std::from_chars(first, last, v);
#else
  return fallback::fromChars(first, last, v);
#endif
}

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kThreadsPossible = false;
#else
constexpr bool kThreadsPossible = true;
#endif
bool g_workerThreads = kThreadsPossible;
}  // namespace

bool workerThreads() {
  return g_workerThreads;
}

void setWorkerThreads(bool on) {
  // Where threads are impossible the flag stays false whatever is asked; elsewhere it can be
  // switched off and on again.
  g_workerThreads = on && kThreadsPossible;
}

}  // namespace sw

// The browser build's charconv stand-ins give what the library gives, value for value.
#include "platform/engine/portable.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace sw {
namespace {

// Turns a value into text with std::to_chars, while viaFallback does the same through
// fallback::toChars. The first test demands equal strings from both over a table of edge values
// plus seeded random ones, in double and float and in three formats. The second test works the
// other way, giving the same texts to both from_chars versions and comparing error code, stopping
// point and value.
std::string viaLibrary(double d, bool asFloat, std::chars_format fmt) {
  // The longest text here is the largest double in fixed form, 309 digits, so 512 bytes hold every
  // case.
  char buf[512];
  // An empty format stands for the overload without a format argument, which picks the shorter
  // notation: 1e5 gives "1e+05", five characters against six for "100000".
  const bool plain = fmt == std::chars_format{};
  const auto r = asFloat
                     ? (plain ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                              : std::to_chars(buf, buf + sizeof buf, static_cast<float>(d), fmt))
                 : plain ? std::to_chars(buf, buf + sizeof buf, d)
                         : std::to_chars(buf, buf + sizeof buf, d, fmt);
  return std::string(buf, r.ptr);
}

std::string viaFallback(double d, bool asFloat, std::chars_format fmt) {
  char buf[512];
  // The conditional widens the float back to double, so asFloat must travel separately: 0.1f is
  // "0.1" as a float but "0.10000000149011612" as a double.
  const auto r =
      fallback::toChars(buf, buf + sizeof buf, asFloat ? static_cast<float>(d) : d, asFloat, fmt);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(Portable, ShortestTextMatchesTheLibrary) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                100.0,
                                1e5,
                                1e6,
                                123456.0,
                                1234567,
                                1e16,
                                1e17,
                                0.0001,
                                0.00001,
                                0.3,
                                -2.5,
                                1e21,
                                1e22,
                                1.5e-7,
                                60.0,
                                0.1f,
                                1e-30,
                                12345678.5,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  std::mt19937_64 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> exp(-12, 25);
    values.push_back(mant(rng) * std::pow(10.0, exp(rng)));
    // A draw of 1.2344 becomes 1234, then 12.34.
    values.push_back(std::round(mant(rng) * 1000) / 100);  // the short decimals game data holds
  }
  for (double d : values)
    for (bool asFloat : {false, true})
      for (auto fmt : {std::chars_format::general, std::chars_format::fixed, std::chars_format{}}) {
        // Converting a finite double beyond float's range is undefined; this also leaves the
        // infinities to the double pass.
        if (asFloat && std::abs(d) > std::numeric_limits<float>::max()) continue;
        ASSERT_EQ(viaFallback(d, asFloat, fmt), viaLibrary(d, asFloat, fmt))
            << d << (asFloat ? " as float" : "") << " fixed=" << (fmt == std::chars_format::fixed);
      }
}

TEST(Portable, ReadingNumbersMatchesTheLibrary) {
  for (std::string s : {"0",      "-0",
                        "1.5",    "1e3",
                        "  1",    "+1",
                        "",       "-",
                        "abc",    "1.5x",
                        "0x1p3",  "1e999",
                        "-1e999", "inf",
                        "-inf",   "nan",
                        ".5",     "5.",
                        "1e",     "1e+",
                        "00012",  "2.2250738585072014e-308",
                        "60"}) {
    // Both start equal, so a reader that reports success without storing anything shows up as -7.
    double a = -7, b = -7;
    const auto ra = std::from_chars(s.data(), s.data() + s.size(), a);
    const auto rb = fallback::fromChars(s.data(), s.data() + s.size(), b);
    EXPECT_EQ(ra.ec, rb.ec) << "'" << s << "'";
    // The stopping point matters even on success: "1.5x" ends at 3, and "1e" reads 1 and ends at
    // 1.
    EXPECT_EQ(ra.ptr - s.data(), rb.ptr - s.data()) << "'" << s << "'";
    // NaN never equals itself, so only its code and stopping point are compared.
    if (ra.ec == std::errc() && !std::isnan(a)) {
      EXPECT_EQ(a, b) << "'" << s << "'";
      // -0 == 0 holds, so only the sign bit tells "-0" from "0".
      EXPECT_EQ(std::signbit(a), std::signbit(b)) << "'" << s << "'";
    }
    // Float has its own limits: 2.2250738585072014e-308 is a normal double but far below the
    // smallest float.
    float fa = -7, fb = -7;
    const auto rfa = std::from_chars(s.data(), s.data() + s.size(), fa);
    const auto rfb = fallback::fromChars(s.data(), s.data() + s.size(), fb);
    EXPECT_EQ(rfa.ec, rfb.ec) << "'" << s << "' as float";
    EXPECT_EQ(rfa.ptr - s.data(), rfb.ptr - s.data()) << "'" << s << "' as float";
    if (rfa.ec == std::errc() && !std::isnan(fa)) {
      EXPECT_EQ(fa, fb) << "'" << s << "' as float";
    }
  }
}

}  // namespace
}  // namespace sw

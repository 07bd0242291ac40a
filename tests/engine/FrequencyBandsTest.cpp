/*
 * Compares the magnitudes that engine::FrequencyBands gives for 512 samples with a plain Fourier
 * sum in double and with the known height of a sine. The last test takes the full set of 256 bands
 * as its reference instead of the direct sum, so it relies on the first test for that set being
 * right.
 */
#include "platform/engine/FrequencyBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "tests/support/AllBands.h"

namespace {

// |X_k| / 512 summed directly in double.
std::vector<double> directMagnitudes(const std::vector<float>& x) {
  std::vector<double> out(256);
  for (int k = 0; k < 256; ++k) {
    double re = 0;
    double im = 0;
    for (int n = 0; n < 512; ++n) {
      // The angle repeats every 512 steps, so the product is reduced first and the angle stays
      // below one turn: k = 255 and n = 511 give 130305, which becomes 257.
      const double angle = 2 * std::numbers::pi * ((k * n) % 512) / 512;
      re += x[n] * std::cos(angle);
      im -= x[n] * std::sin(angle);
    }
    out[k] = std::hypot(re, im) / 512;
  }
  return out;
}

// All 256 bands, asked for together.
std::vector<float> everyBand(const std::vector<float>& x) {
  std::vector<float> bands(allBands().size());
  allBands().magnitudes(x.data(), bands);
  return bands;
}

TEST(FrequencyBands, EveryBandAgreesWithTheDirectTransform) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1, 1);
  struct Case {
    const char* name;
    std::function<float(int)> sample;
  };
  // The alternating signal lies wholly in band 256, one past the last band compared, so all of its
  // expected values are close to zero. The sine at 100.5 falls between two bands and spreads over
  // its neighbours.
  const std::vector<Case> cases = {
      {"noise", [&](int) { return noise(random); }},
      {"sine on band 37",
       [](int n) { return static_cast<float>(std::sin(2 * std::numbers::pi * 37 * n / 512)); }},
      {"sine between bands",
       [](int n) { return static_cast<float>(std::cos(2 * std::numbers::pi * 100.5 * n / 512)); }},
      {"constant", [](int) { return 1.0f; }},
      {"alternating", [](int n) { return n % 2 ? -1.0f : 1.0f; }},
      {"impulse", [](int n) { return n == 3 ? 1.0f : 0.0f; }},
      {"ramp", [](int n) { return static_cast<float>(n) / 512; }},
  };
  for (const auto& c : cases) {
    std::vector<float> x(512);
    for (int n = 0; n < 512; ++n)
      x[n] = c.sample(n);
    const auto bands = everyBand(x);
    const auto expected = directMagnitudes(x);
    for (int k = 0; k < 256; ++k)
      ASSERT_NEAR(bands[k], expected[k], 2e-6) << c.name << ", band " << k;
  }
}

TEST(FrequencyBands, AFullScaleSineOnABandGivesOneHalfThereOnly) {
  std::vector<float> x(512);
  for (int n = 0; n < 512; ++n)
    x[n] = static_cast<float>(std::sin(2 * std::numbers::pi * 20 * n / 512));
  // A sine of amplitude 1 sums to 256 in band 20 and as much in its mirror, band 492, which is not
  // among the bands; 256 / 512 is the 0.5 expected.
  const auto bands = everyBand(x);
  for (int k = 0; k < 256; ++k)
    EXPECT_NEAR(bands[k], k == 20 ? 0.5f : 0.0f, 1e-6) << "band " << k;
}

// Bands are summed a few at a time: every count gives each band as the whole set of 256 has it.
TEST(FrequencyBands, AnyNumberOfBandsOnTheirOwnAgreesWithAllOfThem) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-1, 1);
  std::vector<float> x(512);
  for (auto& sample : x)
    sample = noise(random);
  const auto whole = everyBand(x);
  // Out of order and with both ends, 0 and 255, so that out[i] must follow the order asked for and
  // not the band number.
  const std::vector<int> numbers{3, 0, 255, 64, 17, 128, 1};
  for (std::size_t count = 1; count <= numbers.size(); ++count) {
    const std::vector<int> some(numbers.begin(), numbers.begin() + static_cast<long>(count));
    const engine::FrequencyBands bands(some);
    // No magnitude is negative, so a slot left unwritten fails the comparison.
    std::vector<float> out(count, -1.0f);
    bands.magnitudes(x.data(), out);
    for (std::size_t i = 0; i < count; ++i)
      EXPECT_NEAR(out[i], whole[some[i]], 2e-6) << count << " bands, band " << some[i];
  }
}

}  // namespace

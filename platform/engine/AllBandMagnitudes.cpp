#include "platform/engine/AllBandMagnitudes.h"

#include <cmath>
#include <cstring>
#include <numbers>

// The 512 real samples are taken as 256 complex ones (even samples real, odd imaginary),
// transformed in four radix-4 passes that each read and write whole vectors in order (the
// result comes out in natural order, with no reordering pass), then split into the bands
// of the real input. Four floats in one vector register throughout (a GCC and Clang extension).

namespace engine {

namespace {

using Lanes = float __attribute__((vector_size(16)));

constexpr int kPoints = 256;

Lanes load(const float* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

void store(float* at, Lanes lanes) {
  std::memcpy(at, &lanes, sizeof lanes);
}

Lanes reversed(Lanes v) {
  return Lanes{v[3], v[2], v[1], v[0]};
}

struct Complex {
  Lanes re;
  Lanes im;
};

Complex operator+(Complex a, Complex b) {
  return {a.re + b.re, a.im + b.im};
}
Complex operator-(Complex a, Complex b) {
  return {a.re - b.re, a.im - b.im};
}
Complex operator*(Complex a, Complex w) {
  return {a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re};
}

// The four outputs of a 4-point transform, before their twiddles.
struct Four {
  Complex y[4];
};

Four butterfly(Complex a, Complex b, Complex c, Complex d) {
  const Complex t0 = a + c;
  const Complex t1 = a - c;
  const Complex t2 = b + d;
  const Complex t3 = b - d;
  return {{t0 + t2, {t1.re + t3.im, t1.im - t3.re}, t0 - t2, {t1.re - t3.im, t1.im + t3.re}}};
}

// Points with room for one more, so that the split can read the mirror of point 0 as point 256.
struct Points {
  alignas(16) float re[kPoints + 4];
  alignas(16) float im[kPoints + 4];

  Complex at(int i) const { return {load(re + i), load(im + i)}; }
  void put(int i, Complex v) {
    store(re + i, v.re);
    store(im + i, v.im);
  }
};

// e^(-2 pi i e / n), the angle reduced to one turn in integers first.
void twiddle(int n, int e, float& re, float& im) {
  const double angle = 2 * std::numbers::pi * (e % n) / n;
  re = static_cast<float>(std::cos(angle));
  im = static_cast<float>(-std::sin(angle));
}

struct Twiddles {
  // Pass of length n: w^(j p) for j = 1..3 and p < n / 4, j after j.
  float re256[3][64], im256[3][64];
  float re64[3][16], im64[3][16];
  float re16[3][4], im16[3][4];
  // The split: e^(-2 pi i k / 512).
  alignas(16) float splitRe[kPoints];
  alignas(16) float splitIm[kPoints];

  Twiddles() {
    for (int j = 1; j <= 3; ++j) {
      for (int p = 0; p < 64; ++p)
        twiddle(256, j * p, re256[j - 1][p], im256[j - 1][p]);
      for (int p = 0; p < 16; ++p)
        twiddle(64, j * p, re64[j - 1][p], im64[j - 1][p]);
      for (int p = 0; p < 4; ++p)
        twiddle(16, j * p, re16[j - 1][p], im16[j - 1][p]);
    }
    for (int k = 0; k < kPoints; ++k)
      twiddle(2 * kPoints, k, splitRe[k], splitIm[k]);
  }
};

const Twiddles& twiddles() {
  static const Twiddles instance;
  return instance;
}

// Two vectors of interleaved samples as the real and imaginary halves of four points.
Complex deinterleaved(const float* samples) {
  const Lanes v0 = load(samples);
  const Lanes v1 = load(samples + 4);
  return {Lanes{v0[0], v0[2], v1[0], v1[2]}, Lanes{v0[1], v0[3], v1[1], v1[3]}};
}

// Lane l of the four vectors becomes vector l.
void transpose(Lanes& a, Lanes& b, Lanes& c, Lanes& d) {
  const Lanes r0{a[0], b[0], c[0], d[0]};
  const Lanes r1{a[1], b[1], c[1], d[1]};
  const Lanes r2{a[2], b[2], c[2], d[2]};
  const Lanes r3{a[3], b[3], c[3], d[3]};
  a = r0;
  b = r1;
  c = r2;
  d = r3;
}

// The first pass (n 256, stride 1), four values of p at a time: its outputs for one p lie side
// by side, so they are transposed into place.
void firstPass(const float* samples, Points& out, const Twiddles& w) {
  for (int p = 0; p < 64; p += 4) {
    Four f =
        butterfly(deinterleaved(samples + 2 * p), deinterleaved(samples + 2 * (p + 64)),
                  deinterleaved(samples + 2 * (p + 128)), deinterleaved(samples + 2 * (p + 192)));
    for (int j = 1; j <= 3; ++j)
      f.y[j] = f.y[j] * Complex{load(w.re256[j - 1] + p), load(w.im256[j - 1] + p)};
    transpose(f.y[0].re, f.y[1].re, f.y[2].re, f.y[3].re);
    transpose(f.y[0].im, f.y[1].im, f.y[2].im, f.y[3].im);
    for (int l = 0; l < 4; ++l)
      out.put(4 * (p + l), f.y[l]);
  }
}

// A pass of length N at stride S: whole vectors of q for every p.
template <int N, int S>
void pass(const Points& in, Points& out, const float (*re)[N / 4], const float (*im)[N / 4]) {
  constexpr int m = N / 4;
  for (int p = 0; p < m; ++p) {
    Complex w[3];
    for (int j = 0; j < 3 && re; ++j)
      w[j] = {Lanes{} + re[j][p], Lanes{} + im[j][p]};
    for (int q = 0; q < S; q += 4) {
      Four f = butterfly(in.at(q + S * p), in.at(q + S * (p + m)), in.at(q + S * (p + 2 * m)),
                         in.at(q + S * (p + 3 * m)));
      out.put(q + S * 4 * p, f.y[0]);
      for (int j = 1; j <= 3; ++j)
        out.put(q + S * (4 * p + j), re ? f.y[j] * w[j - 1] : f.y[j]);
    }
  }
}

}  // namespace

void allBandMagnitudes(const float* samples, std::array<float, 256>& bands) {
  const Twiddles& w = twiddles();
  Points a;
  Points b;
  firstPass(samples, a, w);
  pass<64, 4>(a, b, w.re64, w.im64);
  pass<16, 16>(b, a, w.re16, w.im16);
  pass<4, 64>(a, b, nullptr, nullptr);
  // Z[k] and the mirror Z[256 - k] give the real input's X[k], twice over.
  b.re[kPoints] = b.re[0];
  b.im[kPoints] = b.im[0];
  alignas(16) float power[kPoints];
  for (int k = 0; k < kPoints; k += 4) {
    const Complex z = b.at(k);
    const Complex mirror = {reversed(load(b.re + kPoints - 3 - k)),
                            reversed(load(b.im + kPoints - 3 - k))};
    const Lanes cr = load(w.splitRe + k);
    const Lanes ci = load(w.splitIm + k);
    const Lanes sumRe = z.re + mirror.re;
    const Lanes sumIm = z.im + mirror.im;
    const Lanes diffRe = mirror.re - z.re;
    const Lanes diffIm = z.im - mirror.im;
    const Lanes xr = sumRe + cr * sumIm - ci * diffRe;
    const Lanes xi = diffIm + cr * diffRe + ci * sumIm;
    store(power + k, xr * xr + xi * xi);
  }
  for (int k = 0; k < kPoints; ++k)
    bands[k] = std::sqrt(power[k]) * (1.0f / (4 * kPoints));
}

}  // namespace engine

// Normal deviates by Marsaglia's polar method. Only the first deviate of an accepted pair is used
// and nothing is carried to the next call, so every call costs a whole number of pairs of draws.
// The method is a template over the source of uniform reals so that tests can feed it exact draws.
#pragma once

#include <cmath>

#include "Random.h"

namespace quorvane {

// One attempt on the uniform reals d1 and d2: a pair with w > 1 or w = 0 is discarded (false) and two
// fresh draws are taken; a pair with w = 1 is accepted and yields the mean. The method's two steps
// stand apart so that the voters' draws can be shared among threads (PopulationSetup.cpp) with the
// very same arithmetic.
inline bool PolarPair(double d1, double d2, double& x1, double& w) {
  x1 = 2.0 * d1 - 1.0;
  const double x2 = 2.0 * d2 - 1.0;
  w = x1 * x1 + x2 * x2;
  return !(w > 1.0 || w == 0.0);
}

// The standard deviate of an accepted attempt.
inline double PolarValue(double x1, double w) {
  const double f = std::sqrt(-2.0 * std::log(w) / w);
  return x1 * f;
}

template <class TUniformSource>
double PolarDeviate(TUniformSource& Source, double Mean, double Deviation) {
  double x1 = 0.0;
  double w = 0.0;
  for (;;) {
    const double d1 = Source.UniformReal();
    const double d2 = Source.UniformReal();
    if (PolarPair(d1, d2, x1, w)) break;
  }
  const double z = PolarValue(x1, w);
  return Mean + Deviation * z;
}

// One deviate with the given mean and standard deviation, from the model's stream.
inline double normal(TRandom& Random, double Mean, double Deviation) {
  return PolarDeviate(Random, Mean, Deviation);
}

}  // namespace quorvane

// Normal deviates by Marsaglia's polar method. Only the first deviate of an accepted pair is used
// and nothing is carried to the next call, so every call costs a whole number of pairs of draws.
// The method is a template over the source of uniform reals so that tests can feed it exact draws.
#pragma once

#include <cmath>

#include "Random.h"

namespace quorvane {

// A pair with w > 1 or w = 0 is discarded and two fresh draws are taken; a pair with w = 1 is
// accepted and yields the mean.
template <class TUniformSource>
double PolarDeviate(TUniformSource& Source, double Mean, double Deviation) {
  double x1 = 0.0;
  double x2 = 0.0;
  double w = 0.0;
  do {
    const double d1 = Source.UniformReal();
    const double d2 = Source.UniformReal();
    x1 = 2.0 * d1 - 1.0;
    x2 = 2.0 * d2 - 1.0;
    w = x1 * x1 + x2 * x2;
  } while (w > 1.0 || w == 0.0);
  const double f = std::sqrt(-2.0 * std::log(w) / w);
  const double z = x1 * f;
  return Mean + Deviation * z;
}

// One deviate with the given mean and standard deviation, from the model's stream.
inline double normal(TRandom& Random, double Mean, double Deviation) {
  return PolarDeviate(Random, Mean, Deviation);
}

}  // namespace quorvane

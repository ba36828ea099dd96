// The whole lasting model in one fixed-size object: the state and the generator stream that its
// set-up seeds and its runs continue. The program owns one for its whole life; tests make their own.
#pragma once

#include "ModelState.h"
#include "Random.h"

namespace quorvane {

struct TModel {
  TModelState State;
  TRandom Random;
};

}  // namespace quorvane

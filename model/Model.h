// The whole lasting model in one object: the state, the generator stream that its set-up seeds and
// its runs continue, and the engine's caches and memory of results for that state. The program owns
// one for its whole life; tests make their own.
#pragma once

#include "Engine.h"
#include "ModelState.h"
#include "Random.h"

namespace quorvane {

struct TModel {
  TModelState State;
  TRandom Random;
  TEngine Engine;
};

}  // namespace quorvane

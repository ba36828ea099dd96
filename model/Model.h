// The whole lasting model in one object: the state, the generator stream that its set-up seeds and
// its runs continue, and the engine that counts for that state and keeps what speeds it up. The
// program owns one for its whole life; tests make their own.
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

// The transcription's whole model, as callers hold it: its state and the stream that its set-up
// seeds and its runs continue.
#pragma once

#include "PlainState.h"
#include "PlainStream.h"

namespace quorvane::reference {

struct TModel {
  TState State{};
  TStream Stream;
};

}  // namespace quorvane::reference

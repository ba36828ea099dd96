// A sticker never moves: its turn names its own cell, and nothing is counted for it.
#include "PartyRule.h"

namespace quorvane {

TCellPosition StickerTurn(TModel& Model, int p, TVoteModel) { return CellOf(Model.State, p); }

}  // namespace quorvane

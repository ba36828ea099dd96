// The lasting state of the simulation: voters, grid, parties and the two constant tables.
// Everything is indexed from 1 as the model is described (entry 0 of each array is unused), so that
// a loop "for p = 1 .. PartyCount" reads the same in code as in the model. The grid and the parties
// are of fixed size; the voters' storage holds the window's 10,000 from construction and grows only
// when a set-up draws more (research settings), so the window's model stays the size it always was.
// One TModelState lives for the whole life of the program and every reset rebuilds it in place.
#pragma once

#include <array>
#include <cstdint>

#include "VoterStore.h"

namespace quorvane {

inline constexpr int MaxVoters = 1000000;   // the most voters any set-up makes
inline constexpr int WindowVoters = 10000;  // the voters of the window's set-up
inline constexpr int MaxParties = 10;
inline constexpr int GridSize = 50;   // cells per column and per row
inline constexpr int CellPixels = 8;  // a cell is 8 x 8 pixels of the plane

struct TCell {
  int32_t Count = 0;  // voters counted into this cell
  uint8_t Level = 0;  // density level 0 .. 5
  int32_t Party = 0;  // Id of the party that last entered the cell, 0 for none
  friend bool operator==(const TCell&, const TCell&) = default;
};

struct TParty {
  int32_t Id = 0;
  int32_t X = 0;  // column 1 .. 50
  int32_t Y = 0;  // row 1 .. 50
  double Popularity = 0.0;
  double Votes = 0.0;
  double LastVotes = 0.0;
  friend bool operator==(const TParty&, const TParty&) = default;
};

// What a hunter remembers from one turn to the next (HunterRule.cpp). It belongs to the population,
// like the parties' cells, so it carries over from one run to the next and a new population clears it.
struct THunterMemory {
  int8_t Heading = -1;  // 0 .. 7, the index of its direction; -1 before its first turn
  bool Moved = false;   // its last turn changed its cell
  friend bool operator==(const THunterMemory&, const THunterMemory&) = default;
};

// A toolkit colour value: $00BBGGRR for an RGB colour, $FF0000nn for system colour nn.
using TColor = uint32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clNavy = 0x00800000;
inline constexpr TColor clWindow = 0xFF000005;

// Widths and heights of MapBox, ProcessBox and InfoBox, in this order.
inline constexpr std::array<int, 6> BoxSizes = {400, 400, 300, 200, 300, 200};

// Colors[Level] for a cell of density level 0 .. 5, Colors[Id + 5] for party 1 .. 10.
inline constexpr std::array<TColor, 16> Colors = {
    0x00FFFFFF,  // level 0: clWhite
    0xFF000003,  // level 1: clInactiveCaption
    0xFF000002,  // level 2: clActiveCaption
    0xFF00000D,  // level 3: clHighlight
    0xFF00001A,  // level 4: clHotLight
    0xFF000001,  // level 5: clBackground
    0x000000FF,  // party 1: clRed
    0x00FF00FF,  // party 2: clFuchsia
    0x0000FFFF,  // party 3: clYellow
    0x00800080,  // party 4: clPurple
    0x00000080,  // party 5: clMaroon
    0x0000FF00,  // party 6: clLime
    0x00008000,  // party 7: clGreen
    0x00FFFF00,  // party 8: clAqua
    0x00800000,  // party 9: clNavy
    0x00000000,  // party 10: clBlack
};

struct TModelState {
  TVoterStore Voters{WindowVoters};
  std::array<std::array<TCell, GridSize + 1>, GridSize + 1> Grid{};  // Grid[column][row]
  std::array<TParty, MaxParties + 1> Parties{};
  std::array<THunterMemory, MaxParties + 1> Hunters{};  // entry p for party p
  int32_t VoterCount = 0;
  uint8_t PartyCount = 0;
  friend bool operator==(const TModelState&, const TModelState&) = default;
};

// The invariant on the numbers in play that every loop over the voters or the parties relies on:
// 0 <= VoterCount <= MaxVoters, VoterCount within the voters' storage, and 0 <= PartyCount <= MaxParties, so that entries 1 .. VoterCount of
// Voters and 1 .. PartyCount of Parties exist. The set-up always keeps it. The engine checks it, here
// and nowhere else, whenever it takes up a state; a state that breaks it stops the program with a
// message on standard error, since counting fewer voters or parties than the state claims would give
// a wrong result that looks right.
void CheckNumbersInPlay(const TModelState& State);

// The cell column (or row) of a pixel coordinate: coordinate div 8 + 1, truncating toward zero.
// Coordinates outside -7 .. 399 give a value outside 1 .. 50.
constexpr int CellOfPixel(int32_t Pixel) { return Pixel / CellPixels + 1; }

// The pixel at which a party on column (or row) Cell stands for distances: 8 * Cell - 4.
constexpr int32_t PixelOfCell(int32_t Cell) { return CellPixels * Cell - 4; }

constexpr bool CellInGrid(int Column, int Row) {
  return Column >= 1 && Column <= GridSize && Row >= 1 && Row <= GridSize;
}

}  // namespace quorvane

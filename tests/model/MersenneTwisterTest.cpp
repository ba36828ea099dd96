// The model's twister against std::mt19937 itself: every word, and the state's text (624 words, then
// the place of the next) after every kind of step, since saved populations hold that text and a
// place off by one would show only in a run continued from a saved state.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "model/MersenneTwister.h"
#include "model/Random.h"

namespace quorvane {
namespace {

std::vector<uint32_t> LibraryWords(const std::mt19937& Engine) {
  std::stringstream Text;
  Text << Engine;
  std::vector<uint32_t> Words;
  for (uint64_t Word = 0; Text >> Word;) Words.push_back(static_cast<uint32_t>(Word));
  return Words;
}

// A step: Kind 'n' draws Count words one by one, 'f' fills Count words at once, 'd' discards Count.
struct TStep {
  char Kind;
  unsigned Count;
};

TEST(MersenneTwister, GivesTheLibrarysWordsAndStateAfterEveryStep) {
  const std::vector<TStep> Steps = {{'n', 1},   {'f', 623}, {'n', 1},    {'f', 1},   {'d', 0},  {'f', 624},
                                    {'d', 1},   {'n', 622}, {'f', 625},  {'d', 623}, {'n', 2},  {'f', 5000},
                                    {'d', 624}, {'f', 0},   {'d', 1249}, {'n', 700}, {'f', 1247}, {'d', 5}};
  for (const uint32_t Seed : {0u, 1u, 5489u, 0x80000000u, 4294967295u}) {
    TRandom Model;
    Model.Seed(Seed);
    std::mt19937 Library(Seed);
    ASSERT_EQ(Model.StateWords(), LibraryWords(Library)) << "seed " << Seed;
    for (std::size_t s = 0; s < Steps.size(); ++s) {
      const TStep Step = Steps[s];
      std::vector<uint32_t> Got(Step.Count), Want(Step.Count);
      if (Step.Kind == 'd') {
        Model.Discard(Step.Count);
        Library.discard(Step.Count);
      } else {
        if (Step.Kind == 'f')
          Model.Fill(Got.data(), Got.size());
        else
          for (uint32_t& Word : Got) Word = Model.NextWord();
        for (uint32_t& Word : Want) Word = static_cast<uint32_t>(Library());
      }
      ASSERT_EQ(Got, Want) << "seed " << Seed << ", step " << s;
      ASSERT_EQ(Model.StateWords(), LibraryWords(Library)) << "seed " << Seed << ", after step " << s;
    }
  }
}

TEST(MersenneTwister, TakesBackTheLibrarysStateText) {
  std::mt19937 Library(20261218u);
  Library.discard(1000);
  TRandom Model;
  ASSERT_TRUE(Model.SetStateWords(LibraryWords(Library)));
  for (int k = 0; k < 2000; ++k) ASSERT_EQ(Model.NextWord(), static_cast<uint32_t>(Library())) << k;

  // The place may be 0 .. 624; beyond that, or a word too few or too many, the state is refused and
  // the stream goes on untouched.
  std::vector<uint32_t> Words = LibraryWords(Library);
  const std::vector<uint32_t> Before = Model.StateWords();
  for (const uint32_t Place : {0u, 624u}) {
    Words.back() = Place;
    TRandom Other;
    EXPECT_TRUE(Other.SetStateWords(Words)) << Place;
    EXPECT_EQ(Other.StateWords(), Words);
  }
  Words.back() = 625;
  EXPECT_FALSE(Model.SetStateWords(Words));
  Words.pop_back();
  EXPECT_FALSE(Model.SetStateWords(Words));
  EXPECT_EQ(Model.StateWords(), Before);
}

}  // namespace
}  // namespace quorvane

// A rule set's text and its value are one and the same setting: every text the settings accept
// reads back as the text it was, every set as the set it was, and the engine is handed party p's
// rule at entry p. The words of sets of one rule per party are kept once for the process, so every
// thread that asks gets the same reference.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "RuleSets.h"
#include "experiment/RuleSet.h"

namespace quorvane {
namespace {

using enum TPartyRule;

TEST(RuleSet, EveryTextReadsBackAsItself) {
  const char* const Texts[] = {"climber",
                               "sticker",
                               "aggregator",
                               "hunter",
                               "predator",
                               "hunter+aggregator",
                               "climber+climber",
                               "hunter+aggregator+predator+sticker",
                               "predator+hunter+aggregator+sticker+climber+climber+sticker+aggregator+hunter+predator"};
  for (const std::string Text : Texts) {
    std::string Error;
    const std::optional<TRuleSet> Set = ParseRuleSet(Text, Error);
    ASSERT_TRUE(Set.has_value()) << Text << ": " << Error;
    EXPECT_EQ(RuleSetWord(*Set), Text);
    EXPECT_EQ(Set->PerParty(), Text.find('+') != std::string::npos) << Text;
    EXPECT_EQ(ParseRuleSet(RuleSetWord(*Set), Error), Set) << Text;
  }
  std::string Error;
  EXPECT_EQ(ParseRuleSet("hunter+aggregator+predator", Error), RuleSetOf({Hunter, Aggregator, Predator}));
  EXPECT_EQ(ParseRuleSet("sticker", Error), RuleSetOf({Sticker}));
  EXPECT_EQ(TRuleSet{}, RuleSetOf({Climber})) << "every party a climber, by default";
  EXPECT_NE(RuleSetOf({Climber}), RuleSetOf({Climber, Climber})) << "written differently, named differently";
}

TEST(RuleSet, PartyPIsHandedThePthRule) {
  const TPartyRules PerParty = RuleSetOf({Hunter, Aggregator, Predator, Sticker}).ForParties();
  EXPECT_EQ(PerParty[1], Hunter);
  EXPECT_EQ(PerParty[2], Aggregator);
  EXPECT_EQ(PerParty[3], Predator);
  EXPECT_EQ(PerParty[4], Sticker);
  const TPartyRules Every = RuleSetOf({Predator}).ForParties();
  for (int p = 1; p <= MaxParties; ++p) EXPECT_EQ(Every[static_cast<std::size_t>(p)], Predator) << p;
  EXPECT_EQ(RuleSetOf({Hunter, Sticker}).Of(2), Sticker);
  EXPECT_EQ(RuleSetOf({Aggregator}).Of(MaxParties), Aggregator);
}

TEST(RuleSet, TheSameSetHasTheSameWordsForEveryThread) {
  const std::vector<TRuleSet> Sets = {RuleSetOf({Hunter, Sticker}), RuleSetOf({Sticker, Hunter}),
                                      RuleSetOf({Climber, Aggregator, Predator}), RuleSetOf({Hunter})};
  std::vector<const std::string*> First;
  for (const TRuleSet& Set : Sets) First.push_back(&RuleSetWord(Set));
  std::vector<std::thread> Threads;
  std::vector<int> Mismatches(8, 0);
  for (std::size_t t = 0; t < Mismatches.size(); ++t)
    Threads.emplace_back([&, t] {
      for (int k = 0; k < 2000; ++k) {
        // A set made afresh, of other rules each time, and the ones above again.
        TRuleSet Fresh = RuleSetOf({static_cast<TPartyRule>(k % PartyRuleCount), static_cast<TPartyRule>(t % 5)});
        if (RuleSetWord(Fresh).find('+') == std::string::npos) ++Mismatches[t];
        for (std::size_t s = 0; s < Sets.size(); ++s)
          if (&RuleSetWord(Sets[s]) != First[s]) ++Mismatches[t];
      }
    });
  for (std::thread& Thread : Threads) Thread.join();
  for (const int Count : Mismatches) EXPECT_EQ(Count, 0);
  EXPECT_EQ(*First[0], "hunter+sticker");
  EXPECT_EQ(*First[1], "sticker+hunter");
  EXPECT_EQ(*First[2], "climber+aggregator+predator");
  EXPECT_EQ(*First[3], "hunter");
}

}  // namespace
}  // namespace quorvane

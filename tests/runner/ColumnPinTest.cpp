// The runner's files pinned column by column. A small sweep (every distribution, 2 and 10 parties,
// both rules, two runs per population) is written with --csv and --summary, and each column that the
// files had when this test was written is reduced to one SHA-256 digest of its values, one value and
// a line feed per row. The digests were recorded from the runner before the engine's entry points
// and the plain transcription were reorganised, and must never change: later work may append
// columns, but the existing ones keep their names, their places and every value.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BatchCommand.h"
#include "output/Sha256.h"

namespace quorvane {
namespace {

using testing::RunBatch;
using testing::TScratchFolder;

using TPinnedColumns = std::vector<std::pair<const char*, const char*>>;  // name, digest

const TPinnedColumns RowColumns = {
    {"run", "6e968fc32435d7ccfd5cdf8524f52400947df0fa7ca3b1f19ce7eb4dd17eafa5"},
    {"seed", "0e2f9531efabc8559b602425ce4008399bb56f1cf6fe6943c4d27661064c22ed"},
    {"distribution", "b3db62001e36f2e018d95d5ad71d9d30311502a127e2eecd8ae7a2b66267b48d"},
    {"parties", "efb6ffd5a9742d01e4b901606385177d4e1709ff1ba529a5a053e02d6e71301c"},
    {"rounds", "355a7b6150b0254f115ee11579f97fe0257a500c66ed89ffa999404ff560d0d7"},
    {"popularity", "c215ae9ed5cf36be85a08325f8a0e8f49e297e956e34973eb9f347738efd22be"},
    {"run_in_sequence", "dfb4f4b66105442a528869f78fedab5d8ad309998f67daa69685439644f870d0"},
    {"round", "8b0bd10433a38f5304a68422acff60630ce22d75dbea3081625fca206568a60b"},
    {"party", "bf0c8deaf5b927cb1916146bd474538850afa010afbce48fa8ec028fa516da1e"},
    {"x", "ea60a79bd123ba763e1182e3470db60c2c74e3818ed40120b966b63296e71fd6"},
    {"y", "111023e0ba204be8c180ab65b09683949df5dda7ff7a5215448916ee3b7bcc99"},
    {"votes", "6b48da17bd42518d7e252272912e31a30b428c3bd40c77f6b37bc6fd7f67fd93"},
    {"last_votes", "b95164076e6be254a917aafc6488ad5ba937bbe1f7e5c786e7725b843e740b96"},
    {"popularity_weight", "e078d4a2db57af063405db3fd681e903aece6a68f075d962936d06aceaf1c9e2"},
};

const TPinnedColumns SummaryColumns = {
    {"run", "9e6f1ed8506e2eb981ac9980562b3c7966b070b6830e463a5a0b6ede6d710c4f"},
    {"seed", "6cd2863367a36c033305750aee400f992fe684c162eef8fde5f55f8a0b24fa32"},
    {"distribution", "8cc5d987ef7bd02ea1c8cd4b7329467e05d917aca235bc06f53087dcabfe409b"},
    {"parties", "bd2ac1b8de451a793e9561da5316fefd0651394f60813fb09150b01fbc679b3b"},
    {"rounds", "4aef865367deb65266e47046086f0c86d8dda48a735435584b5483e8036d335e"},
    {"popularity", "b61977ac471338517558870454935c564dde7a2c07eb62816b3fe7c45b69c2be"},
    {"run_in_sequence", "8a09f46210f4a1c3f0abc9a64b9322f4c8460107180fa62ae8aa0c2f83965e4f"},
    {"party1_x", "b855dd729a5f88b8d2aef1d8f36b624e4f90d993fac26062cee0aab8ef32c655"},
    {"party1_y", "3204c32bb58e55fa5b967114931de52168b6785af4209f6a71a99f79609c7e42"},
    {"party1_share", "36e92970296818f9592f9f22358186e9d68611769ce6e45081a753c6b6965482"},
    {"party2_x", "cb7b4459b15fc64a0134c1144cdd41a536310d39f1bbfe089707943ba694deb5"},
    {"party2_y", "959bea1f19a20a18aa4a12ff81b1f1573e728feb0ed158a3627e3dd3e85fcf90"},
    {"party2_share", "64a3df4e53b4a7cd665944e7cd8e24c3fa40dc0f98245d4d92bb614aead54500"},
    {"party3_x", "ae9ee07ae147f9ad9cd73427642069f9dfb55a9b37df284e3038acc214c9d4a8"},
    {"party3_y", "502beb798a411dbaefe0389dec65d5839b3a49a81f42e4b714f318c05a3815a9"},
    {"party3_share", "2f4218151559725a30f95fb5220d4222c5ce9c518be10e68e2e30b2fedf96edb"},
    {"party4_x", "6124dd56ef08802bdd497ce00f264e67a3edd67ea6ecd4e633ae6da92a33489b"},
    {"party4_y", "521ff9168a869b158dd4f5947e1a739b1351c2f45fcafa39f70c09017ccd7fc9"},
    {"party4_share", "331245ec0b3ffce5e9f9784bec23ca792cee3832476339b73a8e424f8993ec83"},
    {"party5_x", "73fde5c99e37aec076ac5b475b0095ccca997b81935127854e59e6a1960c0d51"},
    {"party5_y", "f09634a2cd606db6721a1427bb22fc331695571f304b5122b4d7409d04c373cc"},
    {"party5_share", "b5211080bd27a40dc63bdef743e71bbfd430ccbfbda6f13b73a95e0b6ad2cb31"},
    {"party6_x", "1def83b1954a1b3884d981ba4deb3d5867f3df8be246e56d4eeaf893b1188f55"},
    {"party6_y", "d6112e9de15caca02f67b00f7db797e4fedbc9eba018fa8befd430f296a1e8db"},
    {"party6_share", "af3b429dbbc05a7630a67c8b1a2beb12e793cc8dc272100a9ad503f8b9c32f9e"},
    {"party7_x", "35c3c89cfaf83ac64271dba7c215f65faa556b3d45d8ff291773bdcda7b1062a"},
    {"party7_y", "40a4016a441695415f9027b77ef1c5cb92b5eb41584382c1d1c881cce5f90189"},
    {"party7_share", "a8ae86a1cbab4daf17556cb692bbe6036c62fffda90a11eb293eca8088672ca5"},
    {"party8_x", "f83de4a9b604f6f8b568bda97d04ee307188d23aeb4ea82445ace633ca822fb3"},
    {"party8_y", "e3afcd8af5713b3795a7d319066ba45fd6e74d2075f5caf0cbba638104437e79"},
    {"party8_share", "ed111e79c2549dab65b7248c64d8cf976c62641b34faff1c96fb26752214ecf4"},
    {"party9_x", "19719f59d61b87e93fa532f6bfa8a27283940437dd3a4e713c8622b61df05758"},
    {"party9_y", "7c259f816efaaf1cbf526d1ff8a63e41774b8bf05c54dea430dea1c81d52d41f"},
    {"party9_share", "d0ccf41ab5cd7d20900f012cd8279d5413177a7eea740e1a5aa8f4bad383dad2"},
    {"party10_x", "957ebfd726a904e1514291e302a890b490d3be9881b5f579e17267243872bda7"},
    {"party10_y", "ed39f90fd28cdf97d12c36f17cb00f73f7b420b57f8a1055fa5d29be2ea12b01"},
    {"party10_share", "384459cfe7e0ab76fcb231fd39ec7db875453c508ff3a45a0751cfa0067eb337"},
    {"effective_parties", "a70ca805dec8233c510d12385bb6d798b5f4423a7f24cf5588d971a20fc85d28"},
    {"eccentricity", "13ba87db087d5ec6bd727c22c9b15caaaaa392ba2f927aa374f126f031397b37"},
    {"first_still_round", "bb8d7afe460affd22d4660ee98b20294b3e7f89a71f27c11dd6fe003511bd951"},
};

// The long-run columns, pinned when they were added, on a sweep with every kind of ending: flat
// three-party climbers that wander or cycle with period 2, hunters that never settle, predators that
// collapse and settle, under both popularity rules, averaged after a burn-in of 100 rounds.
const TPinnedColumns LongRunColumns = {
    {"avg_effective_parties", "a858877a6ff1e078b57dceb3b1bcfa2484601d090f9c11de6162c4a00ab7e949"},
    {"avg_eccentricity", "0f86ef5d202aa0e82cc463086c25e06259db0fd0b0f89a54b9837fd0d30a74a5"},
    {"avg_mean_nearest_distance", "99c83ac9223f5c21657ecfc9a188a8102c182d34c390b5ce2c84ec79a5bf6580"},
    {"settled", "04a81d59ee72501a50b9b6082fc98de8374a1219181c4fa92b58f053ae966ddb"},
    {"cycle_length", "552d4f981d02d91863811cb2c6cda85d46631b43bfd2b6f368c993c1ea2b771b"},
};

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> Parts;
  std::string Part;
  std::istringstream In(Text);
  while (std::getline(In, Part, Separator)) Parts.push_back(Part);
  if (!Text.empty() && Text.back() == Separator) Parts.push_back("");
  return Parts;
}

// Checks that the file's header starts with the pinned names, in their order, and that each pinned
// column's values give its digest.
void ExpectPinnedColumns(const std::string& File, const TPinnedColumns& Pinned, std::size_t Rows) {
  std::vector<std::string> Lines = Split(File, '\n');
  ASSERT_FALSE(Lines.empty());
  ASSERT_EQ(Lines.back(), "") << "the file ends with a line feed";
  Lines.pop_back();
  ASSERT_EQ(Lines.size(), Rows + 1) << "the header and one line per row";
  const std::vector<std::string> Header = Split(Lines[0], ',');
  ASSERT_GE(Header.size(), Pinned.size());
  std::vector<std::string> Columns(Pinned.size());
  for (std::size_t Row = 1; Row < Lines.size(); ++Row) {
    const std::vector<std::string> Cells = Split(Lines[Row], ',');
    ASSERT_EQ(Cells.size(), Header.size()) << "line " << Row + 1;
    for (std::size_t c = 0; c < Pinned.size(); ++c) Columns[c] += Cells[c] + "\n";
  }
  for (std::size_t c = 0; c < Pinned.size(); ++c) {
    EXPECT_EQ(Header[c], Pinned[c].first) << "column " << c + 1;
    EXPECT_EQ(Sha256Hex(Columns[c]), Pinned[c].second) << "column " << Pinned[c].first;
  }
}

TEST(ColumnPin, TheExistingColumnsOfASmallSweepKeepEveryValue) {
  TScratchFolder Folder("column-pin");
  const auto Outcome =
      RunBatch(Folder.Path,
               "--seeds 1..2 --distribution unimodal,bimodal,flat --parties 2,10 --rounds 20 "
               "--popularity constant,votes --runs 2 --threads 1 --quiet --csv sweep.csv --summary summary.csv");
  ASSERT_EQ(Outcome.Status, 0) << Outcome.Err;
  // 24 populations of two runs each; 20 rounds of 2 or 10 parties per run.
  {
    SCOPED_TRACE("--csv");
    ExpectPinnedColumns(testing::ReadAll(Folder / "sweep.csv"), RowColumns, 48 * 20 * 6);
  }
  {
    SCOPED_TRACE("--summary");
    ExpectPinnedColumns(testing::ReadAll(Folder / "summary.csv"), SummaryColumns, 48);
  }
}

// Columns found by name, wherever later work puts them.
void ExpectPinnedByName(const std::string& File, const TPinnedColumns& Pinned, std::size_t Rows) {
  std::vector<std::string> Lines = Split(File, '\n');
  ASSERT_EQ(Lines.size(), Rows + 2) << "the header, one line per row and the final line feed";
  const std::vector<std::string> Header = Split(Lines[0], ',');
  for (const auto& [Name, Digest] : Pinned) {
    const auto Found = std::find(Header.begin(), Header.end(), Name);
    ASSERT_NE(Found, Header.end()) << Name;
    const auto c = static_cast<std::size_t>(Found - Header.begin());
    std::string Column;
    for (std::size_t Row = 1; Row <= Rows; ++Row) Column += Split(Lines[Row], ',').at(c) + "\n";
    EXPECT_EQ(Sha256Hex(Column), Digest) << "column " << Name;
  }
}

TEST(ColumnPin, TheLongRunColumnsKeepEveryValue) {
  TScratchFolder Folder("column-pin-long-run");
  const auto Outcome = RunBatch(Folder.Path,
                                "--seeds 1..3 --distribution flat --parties 3 --rounds 300 --rules climber,hunter,predator "
                                "--popularity constant,votes --burn-in 100 --cycle-window 16 --threads 1 --quiet "
                                "--summary summary.csv");
  ASSERT_EQ(Outcome.Status, 0) << Outcome.Err;
  ExpectPinnedByName(testing::ReadAll(Folder / "summary.csv"), LongRunColumns, 18);
}

}  // namespace
}  // namespace quorvane

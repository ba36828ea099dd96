// The writer and the reader walk the fields in one order, each through a small typed helper, so the
// two cannot disagree on a width. The reader never trusts a count before checking it against what
// the rest of the bytes can hold and against the model's limits, and reads every enum and switch
// back only when it is one of the values the writer makes.
#include "StateFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/ModelSettings.h"

namespace quorvane {

namespace {

// The zero byte is part of the magic: eight bytes are written and compared, so the text QVSTATE
// followed by any other byte is refused.
constexpr char Magic[8] = {'Q', 'V', 'S', 'T', 'A', 'T', 'E', '\0'};
// Magic, version (32 bits) and payload length (64 bits), 20 bytes in all. With the digest's 32
// bytes, a file shorter than 52 bytes cannot be complete.
constexpr std::size_t HeaderBytes = 8 + 4 + 8;
constexpr std::size_t DigestBytes = 32;
// These three caps are applied on reading only. WritePayload does not check them, so a text or
// history beyond them would be written but refused when read back.
constexpr uint32_t MostSeparatorBytes = 64;
constexpr uint32_t MostPathBytes = 65536;
constexpr uint32_t MostEvents = 100000000;

class TWriter {
 public:
  void Bytes(const void* From, std::size_t Count) { Out.append(static_cast<const char*>(From), Count); }
  void U8(uint8_t Value) { Out.push_back(static_cast<char>(Value)); }
  void U32(uint32_t Value) {
    // Shifting the value, rather than copying its memory, puts the lowest byte first whatever the
    // machine's own byte order: 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(Value >> (8 * i)));
  }
  void U64(uint64_t Value) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(Value >> (8 * i)));
  }
  void I32(int32_t Value) { U32(static_cast<uint32_t>(Value)); }
  void F64(double Value) {
    uint64_t Bits = 0;
    // The bit pattern is stored, not a decimal text, so a double comes back bit for bit, with no
    // rounding on the way.
    std::memcpy(&Bits, &Value, sizeof Bits);
    U64(Bits);
  }
  // A text is its length in bytes, then the bytes, with no terminator, so it may hold zero bytes.
  void Text(const std::string& Value) {
    U32(static_cast<uint32_t>(Value.size()));
    Out.append(Value);
  }
  std::string Out;
};

// Reads fields from the front of a view that it does not own, so the bytes must outlive the
// reader. A read that would pass the end throws before it takes a byte.
class TReader {
 public:
  explicit TReader(std::string_view In) : In(In) {}

  // Static, so that the free functions below can refuse a value without a reader at hand, and
  // marked as not returning, so the code after a failed check can rely on the check.
  [[noreturn]] static void Fail(const std::string& What) { throw TStateFileError("damaged: " + What); }

  uint8_t U8() {
    Need(1, "a byte");
    return static_cast<uint8_t>(In[At++]);
  }
  uint32_t U32() {
    uint32_t Value = 0;
    Need(4, "a 32-bit field");
    // The inner cast to an unsigned byte matters: where char is signed, a byte of 128 or more
    // would otherwise widen to a negative number and set the higher bits too.
    for (int i = 0; i < 4; ++i) Value |= static_cast<uint32_t>(static_cast<uint8_t>(In[At++])) << (8 * i);
    return Value;
  }
  uint64_t U64() {
    uint64_t Value = 0;
    Need(8, "a 64-bit field");
    for (int i = 0; i < 8; ++i) Value |= static_cast<uint64_t>(static_cast<uint8_t>(In[At++])) << (8 * i);
    return Value;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double F64() {
    const uint64_t Bits = U64();
    double Value = 0.0;
    std::memcpy(&Value, &Bits, sizeof Value);
    return Value;
  }
  // Values 2 to 255 are refused rather than taken as true, so a switch has just one byte for each
  // state.
  bool Switch(const char* What) {
    const uint8_t Value = U8();
    if (Value > 1) Fail(std::string(What) + " is " + std::to_string(Value) + ", not 0 or 1");
    return Value == 1;
  }
  // A value of 0 .. Most read from one byte.
  uint8_t Small(const char* What, uint8_t Most) {
    // The range is checked here, before the callers cast the byte to an enum, so no enum takes a
    // value outside its accepted range.
    const uint8_t Value = U8();
    if (Value > Most) Fail(std::string(What) + " is " + std::to_string(Value) + ", outside 0 .. " + std::to_string(Most));
    return Value;
  }
  std::string Text(const char* What, uint32_t Most) {
    const uint32_t Size = U32();
    // The cap comes first, then the check against the bytes left; only then is the string made, so
    // a wrong length cannot cause a huge allocation.
    if (Size > Most) Fail(std::string(What) + " is " + std::to_string(Size) + " bytes long, more than " + std::to_string(Most));
    Need(Size, What);
    std::string Value(In.substr(At, Size));
    At += Size;
    return Value;
  }
  // Count items of at least ItemBytes each must fit in what is left.
  void NeedItems(uint64_t Count, std::size_t ItemBytes, const char* What) {
    // Dividing what is left avoids the overflow that Count * ItemBytes could have. With 20 bytes
    // left and items of 8, two fit, so a count of 3 is refused before anything is reserved or
    // read.
    if (Count > (In.size() - At) / ItemBytes) Fail(std::string("the file ends inside ") + What);
  }
  bool AtEnd() const { return At == In.size(); }

 private:
  void Need(std::size_t Count, const char* What) {
    // At never passes In.size(), so this subtraction cannot wrap, whereas At + Count might.
    if (In.size() - At < Count) Fail(std::string("the payload ends inside ") + What);
  }
  std::string_view In;
  std::size_t At = 0;
};

void WriteCell(TWriter& Out, TCellPosition Cell) {
  Out.U8(Cell.Column);
  Out.U8(Cell.Row);
}

TCellPosition ReadCell(TReader& In, const char* What) {
  TCellPosition Cell;
  Cell.Column = In.U8();
  Cell.Row = In.U8();
  // Both bytes are read before the check, because a cell is valid or not only as a pair.
  if (!CellInGrid(Cell.Column, Cell.Row))
    TReader::Fail(std::string(What) + " (" + std::to_string(Cell.Column) + ", " + std::to_string(Cell.Row) +
                  ") is not a cell of the grid");
  return Cell;
}

void WriteRules(TWriter& Out, const TRuleSet& Rules) {
  Out.U8(Rules.Named);
  // Every slot is written, also those beyond Named, so a rule set takes the same number of bytes
  // whatever it names.
  for (const TPartyRule Rule : Rules.Rules) Out.U8(static_cast<uint8_t>(Rule));
}

TRuleSet ReadRules(TReader& In) {
  TRuleSet Rules;
  Rules.Named = In.U8();
  if (Rules.Named < 1 || Rules.Named > MaxParties) TReader::Fail("a rule set names " + std::to_string(Rules.Named) + " rules");
  for (TPartyRule& Rule : Rules.Rules) Rule = static_cast<TPartyRule>(In.Small("a rule", PartyRuleCount - 1));
  return Rules;
}

// The order is origin, state, generator words, history. ReadPayload must take the fields in this
// same order and width; the fields carry no tags, so a change on one side alone shifts everything
// after it. A changed layout also needs a new StateFormatVersion.
void WritePayload(TWriter& Out, const TSavedPopulation& Saved) {
  const TPopulationOrigin& Origin = Saved.Origin;
  Out.U32(Origin.Seed);
  Out.U8(static_cast<uint8_t>(Origin.Distribution));
  Out.U8(Origin.FromFile ? 1 : 0);
  Out.I32(Origin.VoterCount);
  Out.U8(static_cast<uint8_t>(Origin.PartyCount));
  Out.U8(static_cast<uint8_t>(Origin.StartCells.size()));
  for (const TCellPosition Cell : Origin.StartCells) WriteCell(Out, Cell);
  Out.Text(Origin.ElectoratePath);
  Out.Text(Origin.ElectorateSha256);

  const TModelState& State = Saved.State;
  Out.I32(State.VoterCount);
  Out.U8(State.PartyCount);
  // Voters are numbered from 1, here and in ReadPayload; slot 0 is not stored.
  for (int32_t i = 1; i <= State.VoterCount; ++i) {
    Out.I32(State.Voters[i].X);
    Out.I32(State.Voters[i].Y);
  }
  // The grid, the parties and the hunters are written whole and without a count, because the
  // reader walks the same containers at the size a new TModelState gives them. Changing one of
  // those sizes changes the file's layout.
  for (const auto& Column : State.Grid)
    for (const TCell& Cell : Column) {
      Out.I32(Cell.Count);
      Out.U8(Cell.Level);
      Out.I32(Cell.Party);
    }
  for (const TParty& Party : State.Parties) {
    Out.I32(Party.Id);
    Out.I32(Party.X);
    Out.I32(Party.Y);
    Out.F64(Party.Popularity);
    Out.F64(Party.Votes);
    Out.F64(Party.LastVotes);
  }
  for (const THunterMemory& Hunter : State.Hunters) {
    // A heading of -1 is stored as 255, and the reader's cast to int8_t turns it back into -1.
    Out.U8(static_cast<uint8_t>(Hunter.Heading));
    Out.U8(Hunter.Moved ? 1 : 0);
  }

  Out.U32(static_cast<uint32_t>(Saved.RandomWords.size()));
  for (const uint32_t Word : Saved.RandomWords) Out.U32(Word);

  Out.U32(static_cast<uint32_t>(Saved.History.size()));
  for (const TPopulationEvent& Event : Saved.History) {
    Out.U8(static_cast<uint8_t>(Event.Kind));
    if (Event.Kind == TPopulationEvent::TKind::Move) {
      // A move takes four bytes: kind, party, column and row. It is the shortest event, and the
      // reader's check of the event count relies on that minimum.
      Out.U8(static_cast<uint8_t>(Event.Party));
      WriteCell(Out, Event.Cell);
      continue;
    }
    const TRunSettings& Run = Event.Run;
    Out.I32(Run.MaxRound);
    Out.U8(static_cast<uint8_t>(Run.Popularity));
    Out.U8(Run.StopWhenStill ? 1 : 0);
    Out.U8(Run.Trace ? 1 : 0);
    Out.U8(static_cast<uint8_t>(Run.VoteModel));
    Out.Text(Run.DecimalSeparator);
    for (const TPartyRule Rule : Run.Rules) Out.U8(static_cast<uint8_t>(Rule));
    WriteRules(Out, Event.Rules);
  }
}

TSavedPopulation ReadPayload(std::string_view Payload) {
  TReader In(Payload);
  TSavedPopulation Saved;
  TPopulationOrigin& Origin = Saved.Origin;
  Origin.Seed = In.U32();
  Origin.Distribution = static_cast<TDistribution>(In.Small("the distribution", 2));
  Origin.FromFile = In.Switch("the voters-given switch");
  Origin.VoterCount = In.I32();
  // Not limited here: it must equal the state's party count, which is limited, and that comparison
  // comes once the payload is read.
  Origin.PartyCount = In.U8();
  const uint8_t StartCount = In.Small("the number of start cells", MaxParties);
  for (uint8_t k = 0; k < StartCount; ++k) Origin.StartCells.push_back(ReadCell(In, "a start cell"));
  Origin.ElectoratePath = In.Text("the electorate's path", MostPathBytes);
  Origin.ElectorateSha256 = In.Text("the electorate's digest", 64);

  TModelState& State = Saved.State;
  State.VoterCount = In.I32();
  State.PartyCount = In.Small("the number of parties", MaxParties);
  // The sign has to be checked before the cast below, which would turn a negative count into a
  // huge one.
  if (State.VoterCount < 0 || State.VoterCount > MaxVoters)
    TReader::Fail("the number of voters is " + std::to_string(State.VoterCount) + ", outside 0 .. " +
                  std::to_string(MaxVoters));
  // Eight bytes a voter, X and Y of four each. The check stands before Reserve, so a count the
  // file cannot back up claims no memory.
  In.NeedItems(static_cast<uint64_t>(State.VoterCount), 8, "the voters");
  State.Voters.Reserve(State.VoterCount);
  for (int32_t i = 1; i <= State.VoterCount; ++i) {
    State.Voters[i].X = In.I32();
    State.Voters[i].Y = In.I32();
  }
  for (auto& Column : State.Grid)
    for (TCell& Cell : Column) {
      Cell.Count = In.I32();
      Cell.Level = In.Small("a cell's density level", 5);
      Cell.Party = In.I32();
      // Zero is accepted as well as the party numbers 1 to MaxParties.
      if (Cell.Party < 0 || Cell.Party > MaxParties) TReader::Fail("a cell names party " + std::to_string(Cell.Party));
    }
  for (TParty& Party : State.Parties) {
    Party.Id = In.I32();
    Party.X = In.I32();
    Party.Y = In.I32();
    Party.Popularity = In.F64();
    Party.Votes = In.F64();
    Party.LastVotes = In.F64();
  }
  // Only the slots in use are checked: slot p must hold the party whose Id is p, on a cell of the
  // grid. Slot 0 and those beyond PartyCount are read but not judged.
  for (int p = 1; p <= State.PartyCount; ++p) {
    const TParty& Party = State.Parties[p];
    if (Party.Id != p || !CellInGrid(Party.X, Party.Y))
      TReader::Fail("party " + std::to_string(p) + " is not on a cell of the grid");
  }
  for (THunterMemory& Hunter : State.Hunters) {
    Hunter.Heading = static_cast<int8_t>(In.U8());
    if (Hunter.Heading < -1 || Hunter.Heading > 7) TReader::Fail("a hunter's heading is " + std::to_string(Hunter.Heading));
    Hunter.Moved = In.Switch("a hunter's last move");
  }

  const uint32_t Words = In.U32();
  In.NeedItems(Words, 4, "the generator's state");
  for (uint32_t k = 0; k < Words; ++k) Saved.RandomWords.push_back(In.U32());
  // A throwaway generator tries the words, so a state it would refuse is found now and not when
  // the population is restored.
  if (!TRandom().SetStateWords(Saved.RandomWords)) TReader::Fail("the generator's state is not one");

  const uint32_t Events = In.U32();
  if (Events > MostEvents) TReader::Fail("the history holds " + std::to_string(Events) + " events");
  // Four bytes is the length of a move, the shortest event, so this is a lower bound; a history
  // with runs may pass it and still end early, which the field reads then catch.
  In.NeedItems(Events, 4, "the history");
  for (uint32_t k = 0; k < Events; ++k) {
    TPopulationEvent Event;
    const uint8_t Kind = In.U8();
    if (Kind == static_cast<uint8_t>(TPopulationEvent::TKind::Move)) {
      Event.Kind = TPopulationEvent::TKind::Move;
      Event.Party = In.U8();
      // This works only because the state comes before the history in the payload: its party count
      // is already read and checked.
      if (Event.Party < 1 || Event.Party > State.PartyCount)
        TReader::Fail("a move names party " + std::to_string(Event.Party));
      Event.Cell = ReadCell(In, "a move's cell");
    } else if (Kind == static_cast<uint8_t>(TPopulationEvent::TKind::Run)) {
      TRunSettings& Run = Event.Run;
      Run.MaxRound = In.I32();
      Run.Popularity = static_cast<TPopularity>(In.Small("a run's popularity rule", 1));
      Run.StopWhenStill = In.Switch("a run's stop switch");
      Run.Trace = In.Switch("a run's trace switch");
      Run.VoteModel = static_cast<TVoteModel>(In.Small("a run's vote model", 1));
      Run.DecimalSeparator = In.Text("a run's decimal separator", MostSeparatorBytes);
      for (TPartyRule& Rule : Run.Rules) Rule = static_cast<TPartyRule>(In.Small("a rule", PartyRuleCount - 1));
      Event.Rules = ReadRules(In);
      // The checks above look at single fields; this one puts the finished settings to the model's
      // own rules, and its message becomes part of the refusal.
      if (const auto Fault = RunSettingsFault(Run)) TReader::Fail("a run of the history: " + *Fault);
    } else {
      TReader::Fail("an event of the history is of kind " + std::to_string(Kind));
    }
    Saved.History.push_back(std::move(Event));
  }
  // Leftover bytes mean that the counts and the contents disagree, even if each field was
  // acceptable by itself.
  if (!In.AtEnd()) TReader::Fail("the payload goes on after the history");

  // The origin must describe this state: the same numbers of voters and parties, and a set-up the
  // model accepts.
  if (Origin.PartyCount != State.PartyCount || Origin.VoterCount != State.VoterCount)
    TReader::Fail("the set-up does not match the state's numbers of voters and parties");
  // The model reports a bad set-up with its own exception; it is turned into a TStateFileError so
  // that callers, ReadStateFile among them, need to catch just one type.
  try {
    CheckPopulationSettings(OriginSettings(Saved));
  } catch (const TSettingsError& Error) {
    TReader::Fail(std::string("the set-up: ") + Error.what());
  }
  return Saved;
}

// Turns the caller's hex digest into raw bytes, two digits to a byte: "0a" gives 10, and 64 digits
// give the 32 bytes of DigestBytes. Digest must return hex digits only, as std::stoi throws on a
// pair that does not start with one.
std::string DigestBytesOf(std::string_view Payload, const TStateDigest& Digest) {
  const std::string Hex = Digest(Payload);
  std::string Bytes;
  for (std::size_t i = 0; i + 1 < Hex.size(); i += 2)
    Bytes.push_back(static_cast<char>(std::stoi(Hex.substr(i, 2), nullptr, 16)));
  return Bytes;
}

}  // namespace

std::string EncodeState(const TSavedPopulation& Saved, const TStateDigest& Digest) {
  // The payload is built apart first, because its length goes in front of it and its digest behind
  // it. The digest covers the payload alone, not the header.
  TWriter Payload;
  WritePayload(Payload, Saved);
  TWriter Out;
  Out.Bytes(Magic, sizeof Magic);
  Out.U32(StateFormatVersion);
  Out.U64(Payload.Out.size());
  Out.Out.append(Payload.Out);
  Out.Out.append(DigestBytesOf(Payload.Out, Digest));
  // Out.Out is a member, which a plain return would copy; the move hands over the buffer instead.
  return std::move(Out.Out);
}

// The checks run from the outside in: magic, header, version, length, digest, then the fields.
// Each relies on the ones before it, and the order also decides which message a bad file gets.
TSavedPopulation DecodeState(std::string_view Bytes, const TStateDigest& Digest) {
  if (Bytes.empty()) throw TStateFileError("empty, not a state file");
  if (Bytes.size() < sizeof Magic || std::memcmp(Bytes.data(), Magic, sizeof Magic) != 0)
    throw TStateFileError("not a Quorvane state file (its first bytes are not QVSTATE)");
  if (Bytes.size() < HeaderBytes) throw TStateFileError("truncated: the file ends inside its header");
  // The view is exactly the 12 bytes after the magic, so the two reads below cannot run out.
  TReader Header(Bytes.substr(sizeof Magic, HeaderBytes - sizeof Magic));
  const uint32_t Version = Header.U32();
  const uint64_t Length = Header.U64();
  // Judged before the length and the digest, so a file of a newer format is reported as such and
  // not as damaged.
  if (Version > StateFormatVersion)
    throw TStateFileError("written in state format " + std::to_string(Version) + " by a newer Quorvane; this one reads format " +
                          std::to_string(StateFormatVersion) + " and older");
  if (Version == 0) throw TStateFileError("damaged: its format version is 0");
  const std::size_t Rest = Bytes.size() - HeaderBytes;
  // Testing Rest first keeps Rest - DigestBytes from wrapping, and Length is compared without
  // being added to. For a file of 100 bytes, Rest is 80 and the payload may have 48: a Length of
  // 50 is truncated, as 102 bytes would be needed. The message says "more" where that sum would
  // overflow.
  if (Rest < DigestBytes || Length > Rest - DigestBytes)
    throw TStateFileError("truncated: the file has " + std::to_string(Bytes.size()) + " bytes, and its header announces " +
                          std::to_string(Length) + " bytes of payload, which with the header and the digest make " +
                          (Length > UINT64_MAX - HeaderBytes - DigestBytes
                               ? std::string("more")
                               : std::to_string(Length + HeaderBytes + DigestBytes)));
  // In the same file of 100 bytes, a Length of 40 leaves 8 bytes too many. Past this point the
  // bytes after the payload are exactly the digest.
  if (Length < Rest - DigestBytes)
    throw TStateFileError("damaged: " + std::to_string(Rest - DigestBytes - Length) + " bytes follow the end of the file");
  const std::string_view Payload = Bytes.substr(HeaderBytes, Length);
  // Compared before the fields are read, so a changed payload is reported as a digest mismatch
  // rather than as some odd value inside it.
  if (DigestBytesOf(Payload, Digest) != Bytes.substr(HeaderBytes + Length))
    throw TStateFileError("damaged: the SHA-256 of its payload does not match the one it carries");
  return ReadPayload(Payload);
}

TSavedPopulation ReadStateFile(const std::string& Path, const TStateDigest& Digest, std::string* Bytes) {
  std::error_code Error;
  // The form with an error code does not throw: for a missing path it gives false, and the failed
  // open below reports it.
  if (std::filesystem::is_directory(Path, Error)) throw TStateFileError(Path + ": is a folder, not a state file");
  // Binary mode keeps the bytes as they are; a translation of line ends would change the payload
  // and its digest.
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw TStateFileError(Path + ": cannot be opened");
  std::ostringstream Content;
  Content << In.rdbuf();
  if (In.bad()) throw TStateFileError(Path + ": cannot be read");
  const std::string Read = Content.str();
  try {
    TSavedPopulation Saved = DecodeState(Read, Digest);
    // Filled only after decoding has succeeded, so on a refusal the caller's string keeps its old
    // value.
    if (Bytes) *Bytes = Read;
    return Saved;
  } catch (const TStateFileError& Fault) {
    // DecodeState does not know the path, so its message gets it in front here.
    throw TStateFileError(Path + ": " + Fault.what());
  }
}

}  // namespace quorvane

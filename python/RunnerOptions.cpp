// Help and version are no settings; a call that asks for them is refused like any other extra.
#include "RunnerOptions.h"

namespace quorvane {

TBatchOptions ReadRunnerOptions(const std::vector<std::string>& Arguments) {
  TParseResult Parsed = ParseBatchOptions(Arguments);
  if (Parsed.Kind == TParseResult::TKind::Run) return std::move(Parsed.Options);
  if (Parsed.Kind != TParseResult::TKind::Error) throw TOptionError("help and version are not settings");
  static const std::string Program = "quorvane-batch: ";
  std::string Message = std::move(Parsed.Message);
  if (Message.rfind(Program, 0) == 0) Message.erase(0, Program.size());
  throw TOptionError(Message);
}

}  // namespace quorvane

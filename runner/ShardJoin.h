// `quorvane-batch join OUT PART...`: the shards' files of one output joined into the file one
// process would have written, or a refusal that names what is wrong. Every part is taken on the
// word of its manifest only after it has been checked against it: the parts must be of one kind,
// come from one sweep (program, axes, settings and shard count alike; names, hosts, threads and
// progress may differ), cover shards 1 to N exactly once, and each must have the rows and the
// SHA-256 its manifest gives. The parts are read one after another in shard order, whatever order
// they were given in, through a fixed buffer, so memory stays flat however large they are; the
// joined file is written and committed under the runner's own output rules, with a manifest
// that names the parts it was joined from.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

struct TJoinRequest {
  std::string OutPath;
  std::vector<std::string> Parts;
  bool Force = false;
  std::vector<std::string> CommandLine;  // argv, for the manifest
};

struct TJoinResult {
  int Status = 0;  // 0 joined; 2 refused, nothing written; 1 the output could not be written
  std::vector<std::string> Lines;  // what went wrong, one message each
};

TJoinResult JoinShards(const TJoinRequest& Request);

}  // namespace quorvane

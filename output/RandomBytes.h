// Random bytes from the kernel for names and ids that must not repeat across processes: the
// hidden names of temporary files and the id of an output set. Never used for the simulation,
// whose numbers come only from its seeded generator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

void RandomBytes(uint8_t* Bytes, std::size_t Count);

}  // namespace quorvane

// SHA-256 for the tests that pin results as constants: a digest is short enough to write into a test
// and changes with any byte of what it covers. It comes from OpenSSL's libcrypto, written by people
// other than ours and used the same way by every test that pins something.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::testing {

// The SHA-256 of Bytes as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view Bytes);

}  // namespace quorvane::testing

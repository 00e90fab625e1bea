#pragma once
#include <string>
#include <string_view>

// SHA-256 of a byte string as 64 lower-case hex digits: the digest a run's
// record gives of its parameters and pond, and the sweep's seed derivation,
// so that anyone can recompute them with any SHA-256 tool.
std::string Sha256Hex(std::string_view bytes);

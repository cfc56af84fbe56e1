#pragma once
// Random bytes from the operating system's cryptographic generator (getrandom on
// Linux). Never seeded by the program, so two draws made at the same moment differ.
#include <cstddef>
#include <cstdint>
#include <span>

namespace relvan {

// Fills `out` completely; false when the system gives no random bytes (then `out`
// holds nothing usable).
bool SecureRandomBytes(std::span<uint8_t> out);

}  // namespace relvan

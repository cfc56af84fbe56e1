#include "model/secure_random.h"

#include <cerrno>
#include <random>

#if defined(__linux__)
#include <sys/random.h>
#endif

namespace relvan {

bool SecureRandomBytes(std::span<uint8_t> out) {
#if defined(__linux__)
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
#else
  // Elsewhere the standard library's device is the system generator (BCryptGenRandom
  // on Windows, arc4random on the BSDs).
  try {
    std::random_device rd;
    for (uint8_t& b : out) b = uint8_t(rd());
    return true;
  } catch (...) {
    return false;
  }
#endif
}

}  // namespace relvan

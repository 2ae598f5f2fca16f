// What a fuzz target asserts: a broken promise aborts, which libFuzzer
// reports as a crash with the input that caused it.
#pragma once

#include <cstdlib>

namespace tenzu::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace tenzu::fuzz

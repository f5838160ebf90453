/*
 * Polls a condition every 2 milliseconds against a steady clock, asking at least once even when
 * the patience is zero.
 */
#include "support/Waiting.h"

#include <thread>

namespace kalvendo::test {

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace kalvendo::test

#pragma once

#include <chrono>
#include <functional>

namespace kalvendo::test {

// Waits until `done` holds, asking every few milliseconds for `patience` at most; false when it
// never did.
bool Eventually(const std::function<bool()>& done,
                std::chrono::milliseconds patience = std::chrono::seconds(5));

}  // namespace kalvendo::test

#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "win/Handles.h"

namespace kalvendo::test {

// A signal one thread gives and another waits for: once given, it stays given.
class Signal {
 public:
  Signal() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  void Give() { ::SetEvent(event_.get()); }
  // False when it was not given within a minute.
  bool Await() { return ::WaitForSingleObject(event_.get(), 60'000) == WAIT_OBJECT_0; }

 private:
  UniqueHandle event_;
};

// Waits until `done` holds, asking every few milliseconds for `patience` at most; false when it
// never did.
bool Eventually(const std::function<bool()>& done,
                std::chrono::milliseconds patience = std::chrono::seconds(5));

}  // namespace kalvendo::test

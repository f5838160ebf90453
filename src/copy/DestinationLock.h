#pragma once

#include <string>

#include "win/Handles.h"

namespace kalvendo {

// Copies of one destination on this computer, one at a time: a scheduled copy and an operator's
// click that meet wait for each other instead of one of them failing. The lock is a mutex named by
// the destination's full path (letter case ignored) in the computer's global namespace, so that
// copies in every session of the user meet there, a scheduled task's included. It is made for the
// user alone; one of that name that another user made is not used (a copy then goes on without
// waiting, as a copy on another computer does), nor is one that another user could hold for ever.
// Two paths that reach one file through different links take different locks.
class DestinationLock {
 public:
  explicit DestinationLock(const std::wstring& destination);
  ~DestinationLock();
  DestinationLock(const DestinationLock&) = delete;
  DestinationLock& operator=(const DestinationLock&) = delete;

  // Takes the lock if no other copy holds it. True when the copy may go on now: the lock is
  // taken, or there is none to be had.
  bool TryTake();
  // Waits until the other copy has ended and takes the lock. A copy that died holding it gives
  // it up as it dies.
  void Take();

 private:
  UniqueHandle mutex_;
  bool held_ = false;
};

}  // namespace kalvendo

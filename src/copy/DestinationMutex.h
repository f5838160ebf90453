#pragma once

#include <string>
#include <vector>

#include "win/Handles.h"

namespace kalvendo {

// Copies of one destination on this computer, one at a time: a scheduled copy and an operator's
// click that meet wait for each other instead of one of them failing. The lock is a mutex in the
// computer's global namespace, so that copies in every session of the user meet there, a scheduled
// task's included. It is named for what the file system makes of the destination, not for how the
// path is spelled: the file number of the nearest folder on its way that exists, and the rest of
// the path from there (letter case ignored), so that a long name and its 8.3 name, another drive
// letter or a link to the folder, "\\?\" and "\\.\" forms all meet at one lock. Two destinations
// of one name whose folders the file system numbers alike (the roots of two drives, say) share a
// lock too, which costs only a wait. It is made for the user alone; one of that name that another
// user made is not used (a copy then goes on without waiting, as a copy on another computer does),
// nor is one that another user could hold for ever.
class DestinationMutex {
 public:
  explicit DestinationMutex(const std::wstring& destination);
  ~DestinationMutex();
  DestinationMutex(const DestinationMutex&) = delete;
  DestinationMutex& operator=(const DestinationMutex&) = delete;

  // Takes the lock if no other copy holds it. True when the copy may go on now: the lock is
  // taken, or there is none to be had.
  bool TryTake();
  // Waits until the other copy has ended and takes the lock. A copy that died holding it gives
  // it up as it dies.
  void Take();

  // Once the destination's missing folders are made, its lock is named for the folder itself: a
  // copy that starts now meets there. This lock then takes that one too, after its own, so that
  // such a copy and this one still wait for each other.
  void FollowNewFolders(const std::wstring& destination);

 private:
  struct Mutex {
    std::wstring name;
    UniqueHandle handle;
    bool held = false;
  };
  std::vector<Mutex> mutexes_;
};

// The name of the lock of a destination, as DestinationMutex names it.
std::wstring DestinationMutexName(const std::wstring& destination);

}  // namespace kalvendo

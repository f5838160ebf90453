#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "copy/CopyRun.h"
#include "shared/Dialogs.h"
#include "shared/RunIndicators.h"
#include "win/Handles.h"

namespace kalvendo {

// A copy run on a thread of the process's pool, so that the window's thread stays free to draw
// the window and to answer the system, which shows a window that reads no messages for 5 s as "Not
// Responding". Everything the run shows, its boxes and indicators, it shows on the window's thread
// through `onWindowThread` and waits for, so that the window's code runs on the window's thread
// alone. `ended` is called on the run's thread once the run is over.
class BackgroundCopy {
 public:
  using OnWindowThread = std::function<void(const std::function<void()>& work)>;

  BackgroundCopy(CopyRequest request, RunIndicators& indicators, Dialogs& dialogs,
                 OnWindowThread onWindowThread, std::function<void()> ended);
  // Waits until the run is over: the window's thread must not be the one waited for.
  ~BackgroundCopy();
  BackgroundCopy(const BackgroundCopy&) = delete;
  BackgroundCopy& operator=(const BackgroundCopy&) = delete;

  // False when no thread could be had: the run is then carried out at once on this thread.
  bool Start();
  // Whether the run is over.
  bool Over() const;
  // Signalled once the run is over, for a wait that must go on taking sent messages.
  HANDLE OverEvent() const noexcept { return over_.get(); }

 private:
  class OnTheWindowThread;
  static void CALLBACK Run(PTP_CALLBACK_INSTANCE instance, void* context, PTP_WORK work);
  void RunHere();

  struct CloseWork {
    void operator()(PTP_WORK work) const noexcept { ::CloseThreadpoolWork(work); }
  };

  CopyRequest request_;
  std::unique_ptr<OnTheWindowThread> seams_;
  std::function<void()> ended_;
  UniqueHandle over_;
  std::unique_ptr<TP_WORK, CloseWork> work_;
};

}  // namespace kalvendo

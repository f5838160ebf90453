#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ui/controls/Window.h"
#include "win/Handles.h"

namespace kalvendo {

// The copy animation: a strip of frames shown one at a time. While active, a timer on a thread
// of its own steps to the next frame every 16 ms and draws it straight into the window, so it
// keeps moving while the user-interface thread is blocked in a copy. The frame step and every
// drawing, the user-interface thread's painting included, happen under one lock.
class AnimatedImage : public Window<AnimatedImage> {
 public:
  static constexpr DWORD kFrameInterval = 16;  // milliseconds

  AnimatedImage() = default;
  ~AnimatedImage();

  // Hidden and stopped, and disabled unless `enabled`. `bounds` is the designed box, used until
  // the animation first stops; from then on the control has one frame's size.
  void Create(HWND parent, int id, const RECT& bounds, int frameSize, bool enabled = true);
  // Frames of `frameSize` pixels, drawn anew, and the box at `bounds` (or one frame's size at its
  // corner once the animation has stopped), also while it runs: the window moved to a screen of
  // another scale.
  void Fit(const RECT& bounds, int frameSize);

  // Shows the control and starts the timer thread.
  void Start();
  // Stops the timer thread and hides the control.
  void Stop();

 private:
  friend class Window<AnimatedImage>;
  // Tests and benchmarks read the frames the timer drew since the last start, and the longest time
  // between two of them.
  friend struct AnimatedImageInside;
  bool Active() const noexcept { return thread_.joinable(); }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void RunTimer();
  // Waits until the performance counter reaches `due`; false when the animation is stopped
  // meanwhile.
  bool WaitUntil(LONGLONG due, LONGLONG frequency);
  // The canvas one frame is put together on, `frameSize` pixels square; the caller holds the lock
  // or the timer is not running.
  void MakeCanvas(int frameSize);
  // Draws the current frame; the caller holds the lock.
  void DrawFrame(HDC dc);

  int frameSize_ = 0;
  bool stoppedOnce_ = false;

  std::mutex lock_;
  int frame_ = 0;
  UniqueBitmap strip_;
  UniqueDc canvasDc_;
  UniqueBitmap canvas_;
  HGDIOBJ canvasDcDefault_ = nullptr;

  std::thread thread_;
  UniqueHandle stopEvent_;
  std::atomic<std::uint64_t> framesDrawn_{0};
  std::atomic<double> longestGap_{0};
};

}  // namespace kalvendo

#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/Window.h"
#include "win/Handles.h"

namespace kalvendo {

// The copy animation: a strip of frames shown one at a time, the next every 16 ms while it runs.
// It draws on the window's own thread, which a copy never blocks: the thread's message loop waits
// no longer than `WaitBeforeNextFrame` and calls `StepIfDue` each time it wakes.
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

  // Shows the control; from now on a frame is due every 16 ms.
  void Start();
  // Hides the control; no frame is due any more.
  void Stop();

  // Milliseconds until the next frame is due: 0 when it is due, INFINITE while stopped.
  DWORD WaitBeforeNextFrame() const;
  // Draws the next frame when it is due.
  void StepIfDue();

 private:
  friend class Window<AnimatedImage>;
  // Tests and benchmarks read the frames drawn since the last start, and the longest time between
  // two of them.
  friend struct AnimatedImageInside;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The canvas one frame is put together on, `frameSize` pixels square.
  void MakeCanvas(int frameSize);
  void DrawFrame(HDC dc);

  int frameSize_ = 0;
  bool stoppedOnce_ = false;

  int frame_ = 0;
  UniqueBitmap strip_;
  UniqueDc canvasDc_;
  UniqueBitmap canvas_;
  HGDIOBJ canvasDcDefault_ = nullptr;

  bool active_ = false;
  // Performance-counter ticks: a second, a frame's interval, when the next frame is due and when
  // the last was drawn.
  LONGLONG frequency_ = 1;
  LONGLONG interval_ = 0;
  LONGLONG due_ = 0;
  LONGLONG lastDrawn_ = 0;
  int priorityBefore_ = THREAD_PRIORITY_NORMAL;
  std::uint64_t framesDrawn_ = 0;
  double longestGap_ = 0;
};

}  // namespace kalvendo

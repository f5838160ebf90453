#include "ui/controls/AnimatedImage.h"

#include <timeapi.h>

#include <algorithm>
#include <cmath>

#include "pictures/Pictures.h"
#include "ui/controls/Bitmaps.h"
#include "ui/controls/ChildWindow.h"
#include "ui/controls/SystemCalls.h"

namespace kalvendo {

namespace {

constexpr wchar_t kClassName[] = L"KalvendoAnimatedImage";

double Milliseconds(LONGLONG ticks, LONGLONG frequency) {
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

}  // namespace

AnimatedImage::~AnimatedImage() {
  Stop();
  if (canvasDc_ && canvasDcDefault_) ::SelectObject(canvasDc_.get(), canvasDcDefault_);
}

void AnimatedImage::MakeCanvas(int frameSize) {
  frameSize_ = frameSize;
  const WindowDc screen(nullptr);
  if (!canvasDc_) {
    canvasDc_.reset(::CreateCompatibleDC(screen.Get()));
    canvasDcDefault_ = ::GetCurrentObject(canvasDc_.get(), OBJ_BITMAP);
  }
  // The bitmap in use is put back out of the canvas before it goes.
  ::SelectObject(canvasDc_.get(), canvasDcDefault_);
  canvas_.reset(::CreateCompatibleBitmap(screen.Get(), frameSize, frameSize));
  ::SelectObject(canvasDc_.get(), canvas_.get());
}

void AnimatedImage::Create(HWND parent, int id, const RECT& bounds, int frameSize, bool enabled) {
  MakeCanvas(frameSize);
  stopEvent_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // The box reaches onto the field below it; the field, above in the z-order, keeps its border.
  CreateWindowOf(kClassName, nullptr, 0, L"", WS_CHILD | WS_CLIPSIBLINGS | StateStyle(enabled),
                 bounds, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

LRESULT AnimatedImage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window_, &paint);
      {
        const std::lock_guard guard(lock_);
        DrawFrame(dc);
      }
      ::EndPaint(window_, &paint);
      return 0;
    }
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void AnimatedImage::DrawFrame(HDC dc) {
  RECT client;
  ::GetClientRect(window_, &client);
  const RECT frame{0, 0, frameSize_, frameSize_};
  ::FillRect(canvasDc_.get(), &frame, ::GetSysColorBrush(COLOR_BTNFACE));
  BlendBitmap(canvasDc_.get(), strip_.get(), frame_ * frameSize_, frameSize_, frameSize_, 0, 0);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  ::BitBlt(dc, 0, 0, std::min<int>(client.right, frameSize_),
           std::min<int>(client.bottom, frameSize_), canvasDc_.get(), 0, 0, SRCCOPY);
}

void AnimatedImage::Fit(const RECT& bounds, int frameSize) {
  {
    const std::lock_guard guard(lock_);
    MakeCanvas(frameSize);
    // A running animation needs its frames now; a stopped one draws them at its next start.
    strip_ = Active() ? MakeBitmap(RenderHorseStrip(frameSize)) : UniqueBitmap();
  }
  MoveChild(window_, stoppedOnce_ ? RECT{bounds.left, bounds.top, bounds.left + frameSize,
                                         bounds.top + frameSize}
                                  : bounds);
  ::InvalidateRect(window_, nullptr, FALSE);
}

void AnimatedImage::Start() {
  if (Active()) return;
  // Drawn when first needed rather than at start-up, which it would slow down by a tenth.
  if (!strip_) strip_ = MakeBitmap(RenderHorseStrip(frameSize_));
  framesDrawn_ = 0;
  longestGap_ = 0;
  ::ResetEvent(stopEvent_.get());
  ::ShowWindow(window_, SW_SHOWNA);
  ::UpdateWindow(window_);
  thread_ = std::thread([this] { RunTimer(); });
}

void AnimatedImage::Stop() {
  if (Active()) {
    ::SetEvent(stopEvent_.get());
    thread_.join();
  }
  if (!::IsWindow(window_)) return;
  ::ShowWindow(window_, SW_HIDE);
  if (!stoppedOnce_) {
    stoppedOnce_ = true;
    ::SetWindowPos(window_, nullptr, 0, 0, frameSize_, frameSize_,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool AnimatedImage::WaitUntil(LONGLONG due, LONGLONG frequency) {
  const HANDLE stop = stopEvent_.get();
  for (;;) {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    const double wait = due > now.QuadPart ? Milliseconds(due - now.QuadPart, frequency) : 0.0;
    // Waiting on this thread's own message queue, rather than on the event alone, is what lets
    // Wine hand the frame just drawn to the X server at once; otherwise it sends the window's
    // drawing only every 50 ms or so while the window's own thread is blocked in the copy.
    const DWORD woken = ::MsgWaitForMultipleObjects(
        1, &stop, FALSE, static_cast<DWORD>(std::lround(wait)), QS_ALLINPUT);
    if (woken == WAIT_TIMEOUT) return true;
    if (woken != WAIT_OBJECT_0 + 1) return false;
    // The thread owns no window; whatever arrives is simply taken off the queue.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

void AnimatedImage::RunTimer() {
  // A frame costs well under a millisecond every 16 ms: ahead of the threads of other programs at
  // normal priority (a database server on the same computer), it keeps its pace on a busy desk.
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  // The system timer ticks every 15.6 ms unless asked for finer steps while the animation runs.
  late::timeBeginPeriod(1);
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  const LONGLONG interval = frequency.QuadPart * kFrameInterval / 1000;
  LONGLONG due = now.QuadPart + interval;
  LONGLONG lastDrawn = 0;
  while (WaitUntil(due, frequency.QuadPart)) {
    {
      const std::lock_guard guard(lock_);
      frame_ = (frame_ + 1) % kHorseFrames;
      const WindowDc dc(window_);
      if (dc.Get()) DrawFrame(dc.Get());
    }
    ::QueryPerformanceCounter(&now);
    if (lastDrawn != 0) {
      const double gap = Milliseconds(now.QuadPart - lastDrawn, frequency.QuadPart);
      if (gap > longestGap_) longestGap_ = gap;
    }
    lastDrawn = now.QuadPart;
    ++framesDrawn_;
    // Keeps to the 16 ms grid; after a stall it starts a fresh grid rather than racing to
    // catch up.
    due += interval;
    if (now.QuadPart > due) due = now.QuadPart + interval;
  }
  late::timeEndPeriod(1);
}

}  // namespace kalvendo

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

LONGLONG Now() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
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
      DrawFrame(dc);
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
  MakeCanvas(frameSize);
  // A running animation needs its frames now; a stopped one draws them at its next start.
  strip_ = active_ ? MakeBitmap(RenderHorseStrip(frameSize)) : UniqueBitmap();
  MoveChild(window_, stoppedOnce_ ? RECT{bounds.left, bounds.top, bounds.left + frameSize,
                                         bounds.top + frameSize}
                                  : bounds);
  ::InvalidateRect(window_, nullptr, FALSE);
}

void AnimatedImage::Start() {
  if (active_) return;
  // Drawn when first needed rather than at start-up, which it would slow down by a tenth.
  if (!strip_) strip_ = MakeBitmap(RenderHorseStrip(frameSize_));
  framesDrawn_ = 0;
  longestGap_ = 0;
  lastDrawn_ = 0;
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart;
  interval_ = frequency_ * kFrameInterval / 1000;
  due_ = Now() + interval_;
  // The system timer ticks every 15.6 ms unless asked for finer steps while the animation runs,
  // and the thread's waits end on its ticks. A frame costs well under a millisecond every 16 ms:
  // ahead of the threads of other programs at normal priority (a database server on the same
  // computer), it keeps its pace on a busy desk.
  late::timeBeginPeriod(1);
  priorityBefore_ = ::GetThreadPriority(::GetCurrentThread());
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  active_ = true;
  ::ShowWindow(window_, SW_SHOWNA);
  ::UpdateWindow(window_);
}

void AnimatedImage::Stop() {
  if (active_) {
    active_ = false;
    ::SetThreadPriority(::GetCurrentThread(), priorityBefore_);
    late::timeEndPeriod(1);
  }
  if (!::IsWindow(window_)) return;
  ::ShowWindow(window_, SW_HIDE);
  if (!stoppedOnce_) {
    stoppedOnce_ = true;
    ::SetWindowPos(window_, nullptr, 0, 0, frameSize_, frameSize_,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

DWORD AnimatedImage::WaitBeforeNextFrame() const {
  if (!active_) return INFINITE;
  const LONGLONG now = Now();
  return due_ > now ? static_cast<DWORD>(std::lround(Milliseconds(due_ - now, frequency_))) : 0;
}

void AnimatedImage::StepIfDue() {
  if (!active_ || Now() < due_) return;
  frame_ = (frame_ + 1) % kHorseFrames;
  {
    const WindowDc dc(window_);
    if (dc.Get()) DrawFrame(dc.Get());
  }
  const LONGLONG now = Now();
  if (lastDrawn_ != 0)
    longestGap_ = std::max(longestGap_, Milliseconds(now - lastDrawn_, frequency_));
  lastDrawn_ = now;
  ++framesDrawn_;
  // Keeps to the 16 ms grid; after a stall it starts a fresh grid rather than racing to catch up.
  due_ += interval_;
  if (now > due_) due_ = now + interval_;
}

}  // namespace kalvendo

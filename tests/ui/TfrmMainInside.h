#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/Main.h"
#include "ui/controls/AnimatedImage.h"

namespace kalvendo {

// What the window's tests and benchmarks read inside the window, beside what the screen shows.
struct TfrmMainInside {
  // A control by its name ("sbCopy", "fneFajl", ...); null for an unknown name.
  static HWND Control(const TfrmMain& form, std::wstring_view name) { return form.Control(name); }
  static const AnimatedImage& Animation(const TfrmMain& form) { return form.anmKopiranje_; }
  // Wine cannot read back a simple status bar's text.
  static std::wstring StatusText(const TfrmMain& form) { return form.sbMain_.Text(); }
  static std::int16_t ProcedureCount(const TfrmMain& form) {
    return form.catalogue_.ProcedureCount();
  }
  static std::int16_t EditAllowed(const TfrmMain& form) { return form.lock_->EditAllowed(); }
  static bool CopyRunning(const TfrmMain& form) { return form.copyRun_ != nullptr; }
};

// The animation's own count of what its timer drew since it last started.
struct AnimatedImageInside {
  static std::uint64_t FramesDrawn(const AnimatedImage& animation) {
    return animation.framesDrawn_;
  }
  static double LongestGapMilliseconds(const AnimatedImage& animation) {
    return animation.longestGap_;
  }
};

}  // namespace kalvendo

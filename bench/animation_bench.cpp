// Drives 2 GiB copies through the real window, into a new file and over an existing one, and
// tells bench/animation_at_screen.py which frames the animation shows and where to watch it on
// the screen meanwhile.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "NoDialogs.h"
#include "Settings.h"
#include "Timing.h"
#include "pictures/Pictures.h"
#include "ui/controls/SystemCalls.h"
#include "ui/Main.h"
#include "ui/TfrmMainInside.h"
#include "ui/controls/Bitmaps.h"
#include "ui/controls/Layout.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;

constexpr LONGLONG kCopySize = 2ll << 30;
constexpr int kRegistrySettle = 35;  // seconds

// The moment the copy run reports its outcome.
class TimedDialogs : public bench::NoDialogs {
 public:
  void ShowInformation(const std::wstring&) override { finished = Now(); }
  void ShowError(const std::wstring&) override { failed = true; }
  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  double finished = 0;
  bool failed = false;
};

// Writes the file; with `onDisk`, waits until its pages are on the disk.
bool MakeFile(const std::wstring& path, LONGLONG size, bool onDisk) {
  const UniqueHandle file(OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!file) return false;
  std::vector<char> block(1 << 20, 'k');
  for (LONGLONG written = 0; written < size; written += static_cast<LONGLONG>(block.size())) {
    DWORD done = 0;
    if (!::WriteFile(file.get(), block.data(), static_cast<DWORD>(block.size()), &done, nullptr)) {
      return false;
    }
  }
  return !onDisk || ::FlushFileBuffers(file.get());
}

// Prints every frame of the animation as the control draws it (the frame on the face colour, in a
// bitmap like the screen's), one line each: "frame", its number, its side, and its pixels row by
// row, each as six hexadecimal digits of blue, green and red. The screen reader counts a change
// only when the animation's rectangle shows one of these.
void PrintFrames() {
  const int side = ::MulDiv(32, ScreenDpi(), 96);
  const WindowDc screen(nullptr);
  const UniqueDc dc(::CreateCompatibleDC(screen.Get()));
  const UniqueBitmap canvas(::CreateCompatibleBitmap(screen.Get(), side, side));
  const UniqueBitmap strip = MakeBitmap(RenderHorseStrip(side));
  const RECT frameRect{0, 0, side, side};
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = side;
  format.bmiHeader.biHeight = -side;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
  for (int frame = 0; frame < kHorseFrames; ++frame) {
    {
      const SelectedObject selected(dc.get(), canvas.get());
      ::FillRect(dc.get(), &frameRect, ::GetSysColorBrush(COLOR_BTNFACE));
      BlendBitmap(dc.get(), strip.get(), frame * side, side, side, 0, 0);
    }
    ::GetDIBits(dc.get(), canvas.get(), 0, side, pixels.data(), &format, DIB_RGB_COLORS);
    std::printf("frame %d %d ", frame, side);
    for (const std::uint32_t pixel : pixels) {
      std::printf("%02x%02x%02x", pixel & 0xff, (pixel >> 8) & 0xff, (pixel >> 16) & 0xff);
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

// Copies through the real window, `rounds` times in turn into a new file and over the copy the
// previous round left; with `freshSource`, the source is written anew before each copy, so that
// its pages are still on their way to the disk while it is copied (otherwise it is on the disk
// before the first copy). Before each copy it prints
// where the animation shows on the screen, after it how long the copy took and how many frames the
// animation drew, for the program that reads the screen meanwhile
// (bench/animation_at_screen.py).
int MeasureAnimation(int rounds, bool freshSource) {
  std::wstring temp(MAX_PATH + 1, L'\0');
  temp.resize(::GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
  const std::wstring source = temp + L"kalvendo-bench-source.gdb";
  const std::wstring destination = temp + L"kalvendo-bench-copy.gdb";
  // With a fresh source every round writes its own.
  if (!freshSource && !MakeFile(source, kCopySize, true)) {
    std::fprintf(stderr, "cannot make the 2 GiB source file\n");
    return 1;
  }

  bench::DeleteKey(kRegistryPath);
  const SettingsSection section(kRegistryPath);
  section.StoreNumber(L"BrojProcedura", 1);
  section.StoreText(L"Procedura1", L"Velika");
  section.StoreText(L"IzFajl1", source);
  section.StoreText(L"UFajl1", destination);
  section.StoreNumber(L"PrepisiAkoPostoji1", 1);
  section.StoreNumber(L"KreirajDirektorijum1", 1);

  TimedDialogs dialogs;
  {
    TfrmMain form(kRegistryPath, kInitialPassword, dialogs);
    if (!form.Create(::GetModuleHandleW(nullptr))) return 1;
    form.Show(SW_SHOWNORMAL);
    // The procedure is chosen, and Copy pressed below, as the operator does it.
    const HWND selector = TfrmMainInside::Control(form, L"cobProcedura");
    ::SendMessageW(selector, CB_SHOWDROPDOWN, TRUE, 0);
    ::SendMessageW(selector, CB_SETCURSEL, 1, 0);
    ::SendMessageW(selector, CB_SHOWDROPDOWN, FALSE, 0);
    // The Wine server writes its registry files out some 30 s after a change (the procedure stored
    // above, Wine's own keys as its server starts) and answers no request meanwhile, which holds
    // every thread of the program: the copies start once that is past.
    std::printf("note waiting %d s for the Wine server to write its registry\n", kRegistrySettle);
    std::fflush(stdout);
    const DWORD settled = ::GetTickCount() + kRegistrySettle * 1000;
    MSG message;
    while (::GetTickCount() < settled) {
      if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) form.Dispatch(message);
      }
    }
    for (int round = 0; round < 2 * rounds && !dialogs.failed; ++round) {
      const bool fresh = round % 2 == 0;
      if (fresh) ::DeleteFileW(destination.c_str());
      if (freshSource && !MakeFile(source, kCopySize, false)) {
        std::fprintf(stderr, "cannot write the 2 GiB source file anew\n");
        return 1;
      }
      RECT box;
      ::GetWindowRect(TfrmMainInside::Control(form, L"anmKopiranje"), &box);
      // The destination field, above the animation in the z-order, covers its bottom rows.
      RECT field;
      ::GetWindowRect(TfrmMainInside::Control(form, L"fneKopiratiU"), &field);
      if (field.top < box.bottom) box.bottom = field.top;
      std::printf("copy %s %ld %ld %ld %ld\n", fresh ? "new" : "existing", box.left, box.top,
                  box.right - box.left, box.bottom - box.top);
      std::fflush(stdout);
      const double started = TimedDialogs::Now();
      ::SendMessageW(TfrmMainInside::Control(form, L"sbCopy"), BM_CLICK, 0, 0);
      // The copy runs on a thread of its own; this thread takes the window's messages meanwhile,
      // as the program's loop does.
      while (TfrmMainInside::CopyRunning(form) && form.NextMessage(message)) form.Dispatch(message);
      std::printf("done %.3f %llu %.1f\n", dialogs.finished - started,
                  static_cast<unsigned long long>(
                      AnimatedImageInside::FramesDrawn(TfrmMainInside::Animation(form))),
                  AnimatedImageInside::LongestGapMilliseconds(TfrmMainInside::Animation(form)));
      std::fflush(stdout);
    }
  }
  bench::DeleteKey(kRegistryPath);
  ::DeleteFileW(source.c_str());
  ::DeleteFileW(destination.c_str());
  if (dialogs.failed) {
    std::fprintf(stderr, "the copy failed\n");
    return 1;
  }
  return 0;
}

}  // namespace

// Arguments: the number of rounds (3 when not given), then "fresh-source" to write the source anew
// before each copy.
int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const bool freshSource = argc > 2 && std::string(argv[2]) == "fresh-source";
  if (rounds < 1) {
    std::fprintf(stderr, "usage: animation_bench [rounds [fresh-source]]\n");
    return 2;
  }
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  late::InitCommonControlsEx(&classes);
  PrintFrames();
  return MeasureAnimation(rounds, freshSource);
}

// Measures the copy animation's frame rate and longest pause during a 1 GiB copy through the
// real window, into a new file and over an existing one.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "NoDialogs.h"
#include "Settings.h"
#include "Timing.h"
#include "ui/Main.h"
#include "win/Handles.h"

namespace {

using namespace kalvendo;

constexpr LONGLONG kCopySize = 1ll << 30;
constexpr int kCopyRounds = 3;
const std::wstring kWindowPath = L"Software\\Kalvendo Benchmarks\\Window";

void DeleteKey(const std::wstring& path) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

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

bool MakeFile(const std::wstring& path, LONGLONG size) {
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
  return true;
}

int MeasureAnimation() {
  std::wstring temp(MAX_PATH + 1, L'\0');
  temp.resize(::GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
  const std::wstring source = temp + L"kalvendo-bench-source.gdb";
  const std::wstring destination = temp + L"kalvendo-bench-copy.gdb";
  if (!MakeFile(source, kCopySize)) {
    std::fprintf(stderr, "cannot make the 1 GiB source file\n");
    return 1;
  }

  DeleteKey(kWindowPath);
  const SettingsSection section(kWindowPath);
  section.StoreNumber(L"BrojProcedura", 1);
  section.StoreText(L"Procedura1", L"Velika");
  section.StoreText(L"IzFajl1", source);
  section.StoreText(L"UFajl1", destination);
  section.StoreNumber(L"PrepisiAkoPostoji1", 1);
  section.StoreNumber(L"KreirajDirektorijum1", 1);

  TimedDialogs dialogs;
  struct Figures {
    std::vector<double> rates;
    double longestGap = 0;
  };
  Figures fresh;
  Figures replacing;
  {
    TfrmMain form(kWindowPath, kInitialPassword, dialogs);
    if (!form.Create(::GetModuleHandleW(nullptr))) return 1;
    form.Show(SW_SHOWNORMAL);
    form.SelectPosition(1);
    form.cobProceduraCloseUp();
    // Rounds in turn: into a new file, then over the copy the previous round left.
    for (int round = 0; round < 2 * kCopyRounds && !dialogs.failed; ++round) {
      Figures& figures = round % 2 == 0 ? fresh : replacing;
      if (round % 2 == 0) ::DeleteFileW(destination.c_str());
      const double started = TimedDialogs::Now();
      form.sbCopyClick();
      const double seconds = dialogs.finished - started;
      figures.rates.push_back(static_cast<double>(form.Animation().FramesDrawn()) / seconds);
      figures.longestGap = std::max(figures.longestGap, form.Animation().LongestGapMilliseconds());
    }
  }
  DeleteKey(kWindowPath);
  ::DeleteFileW(source.c_str());
  ::DeleteFileW(destination.c_str());
  if (dialogs.failed || replacing.rates.size() != kCopyRounds) {
    std::fprintf(stderr, "the copy failed\n");
    return 1;
  }
  for (const auto& [name, figures] : {std::pair{"into a new file:            ", &fresh},
                                      std::pair{"over an existing 1 GiB file:", &replacing}}) {
    std::printf("1 GiB copy %s %.1f frames per second (median of %d), longest gap %.1f ms\n", name,
                bench::Median(figures->rates), kCopyRounds, figures->longestGap);
  }
  return 0;
}

}  // namespace

int main() {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&classes);
  return MeasureAnimation();
}

// Lists catalogues of 1,000 and 32,767 procedures, through the catalogue into a plain list and
// through the real window into its drop-down list, and compares both with the bare reads they
// are made of.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BareReads.h"
#include "NoDialogs.h"
#include "Timing.h"
#include "catalogue/ProcedureCatalogue.h"
#include "ui/controls/SystemCalls.h"
#include "ui/Main.h"
#include "ui/TfrmMainInside.h"

namespace {

using namespace kalvendo;

const std::wstring kPath = L"Software\\Kalvendo Benchmarks\\Catalogue";

// A view that only keeps the selector's lines.
class ListOnlyView : public ProcedureView {
 public:
  void ClearSelector() override { lines.clear(); }
  void AppendSelectorLine(const std::wstring& line) override { lines.push_back(line); }
  int SelectedPosition() const override { return selected; }
  void SelectPosition(int position) override { selected = position; }
  std::wstring SelectedLineText() const override { return {}; }
  std::wstring SourcePath() const override { return {}; }
  std::wstring DestinationPath() const override { return {}; }
  void SetSourcePath(const std::wstring&) override {}
  void SetDestinationPath(const std::wstring&) override {}
  bool Overwrite() const override { return false; }
  void SetOverwrite(bool) override {}
  bool CreateFolder() const override { return false; }
  void SetCreateFolder(bool) override {}
  void DisableSave() override {}

  std::vector<std::wstring> lines;
  int selected = -1;
};

void DeleteKey() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPath.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kPath.c_str());
}

void Fill(const SettingsSection& section, int procedures) {
  const SectionWriter writer = section.OpenForWriting();
  writer.StoreNumber(L"BrojProcedura", procedures);
  for (int n = 1; n <= procedures; ++n) {
    writer.StoreText(L"Procedura" + std::to_wstring(n), L"Procedura broj " + std::to_wstring(n));
  }
}

struct Figures {
  std::vector<double> list;
  std::vector<double> window;
  std::vector<double> reads;
};

// Lists `procedures` procedures in each of the three ways in turn, `rounds` times.
bool Measure(int procedures, int rounds, Figures& figures) {
  const SettingsSection section(kPath);
  Fill(section, procedures);
  const auto lines = static_cast<std::size_t>(procedures) + 1;

  ListOnlyView view;
  bench::NoDialogs dialogs;
  ProcedureCatalogue catalogue(section, view, dialogs);
  // The window as the operator has it: shown, its list filled again as after a rename.
  TfrmMain form(kPath, L"kalvendo", dialogs);
  if (!form.Create(::GetModuleHandleW(nullptr))) return false;
  form.Show(SW_SHOWNORMAL);
  ProcedureCatalogue windowCatalogue(section, form, dialogs);
  const HWND selector = TfrmMainInside::Control(form, L"cobProcedura");

  for (int round = 0; round < rounds; ++round) {
    figures.list.push_back(bench::TimeOnce([&] { catalogue.LoadProcedureList(); }));
    figures.window.push_back(bench::TimeOnce([&] {
      windowCatalogue.LoadProcedureList();
      ::UpdateWindow(form.Handle());
    }));
    int named = 0;
    figures.reads.push_back(bench::TimeOnce([&] { named = bench::BareListReads(kPath); }));
    if (named != procedures) return false;
  }
  return view.lines.size() == lines &&
         static_cast<std::size_t>(::SendMessageW(selector, CB_GETCOUNT, 0, 0)) == lines;
}

int Report(int procedures, int rounds) {
  DeleteKey();
  Figures figures;
  const bool listed = Measure(procedures, rounds, figures);
  DeleteKey();
  if (!listed) {
    std::fprintf(stderr, "%d procedures were not all listed\n", procedures);
    return 1;
  }
  const double list = bench::Median(figures.list);
  const double window = bench::Median(figures.window);
  const double reads = bench::Median(figures.reads);
  std::printf("%d procedures, medians of %d:\n", procedures, rounds);
  std::printf("  LoadProcedureList into a plain list:       %.3f s\n", list);
  std::printf("  LoadProcedureList into the window's list:  %.3f s\n", window);
  std::printf("  the bare reads (count and every name):     %.3f s\n", reads);
  std::printf("  ratio plain list / reads: %.2f, window / reads: %.2f (goal: at most 1.1)\n",
              list / reads, window / reads);
  return 0;
}

}  // namespace

int main() {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  late::InitCommonControlsEx(&classes);
  if (const int failed = Report(1000, 5)) return failed;
  return Report(32767, 3);
}

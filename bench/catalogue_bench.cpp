// Lists a full catalogue of 32767 procedures and compares it with the bare reads it is made of.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "NoDialogs.h"
#include "Timing.h"
#include "catalogue/ProcedureCatalogue.h"

namespace {

using namespace kalvendo;

constexpr int kProcedures = 32767;
constexpr int kRounds = 5;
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

void Fill(const SettingsSection& section) {
  const SectionWriter writer = section.OpenForWriting();
  writer.StoreNumber(L"BrojProcedura", kProcedures);
  for (int n = 1; n <= kProcedures; ++n) {
    writer.StoreText(L"Procedura" + std::to_wstring(n), L"Procedura broj " + std::to_wstring(n));
  }
}

}  // namespace

int main() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPath.c_str());
  const SettingsSection section(kPath);
  Fill(section);

  ListOnlyView view;
  bench::NoDialogs dialogs;
  ProcedureCatalogue catalogue(section, view, dialogs);

  std::vector<double> listTimes;
  std::vector<double> readTimes;
  for (int round = 0; round < kRounds; ++round) {
    listTimes.push_back(bench::TimeOnce([&] { catalogue.LoadProcedureList(); }));
    readTimes.push_back(bench::TimeOnce([&] {
      section.LoadNumber(L"BrojProcedura", 0);
      for (int n = 1; n <= kProcedures; ++n)
        section.LoadText(L"Procedura" + std::to_wstring(n), L"");
    }));
  }
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPath.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kPath.c_str());

  if (view.lines.size() != kProcedures + 1) {
    std::fprintf(stderr, "the list holds %zu lines\n", view.lines.size());
    return 1;
  }
  const double list = bench::Median(listTimes);
  const double reads = bench::Median(readTimes);
  std::printf("LoadProcedureList, %d procedures: %.3f s (median of %d)\n", kProcedures, list,
              kRounds);
  std::printf("%d bare reads:                 %.3f s (median of %d)\n", kProcedures + 1, reads,
              kRounds);
  std::printf("ratio list / reads: %.3f\n", list / reads);
  return 0;
}

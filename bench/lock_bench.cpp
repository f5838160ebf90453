// Times one password check against a stored verifier and compares it with the bare key
// derivation it is made of. The check must answer well within a second.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "NoDialogs.h"
#include "Timing.h"
#include "lock/EditLock.h"
#include "lock/PasswordVerifier.h"
#include "lock/Pbkdf2.h"

namespace {

using namespace kalvendo;

constexpr int kRounds = 9;
constexpr std::uint64_t kIterations = 600'000;
const std::wstring kPath = L"Software\\Kalvendo Benchmarks\\Lock";

class NoView : public LockView {
 public:
  void SetCaption(const std::wstring&) override {}
  void DisableUnlock() override {}
  void ShowWaitCursor() override {}
  void RestoreCursor() override {}
  void DiscardInput() override {}
};

}  // namespace

int main() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPath.c_str());
  const SettingsSection section(kPath);
  section.StoreText(L"lozinka", MakePasswordVerifier(L"tajna"));

  NoView view;
  bench::NoDialogs dialogs;
  const EditLock lock(section, view, dialogs, L"pocetna");

  const std::vector<std::uint8_t> password{'t', 'a', 'j', 'n', 'a'};
  const std::vector<std::uint8_t> salt(16, 0x5A);
  std::vector<double> checkTimes;
  std::vector<double> deriveTimes;
  bool allAccepted = true;
  for (int round = 0; round < kRounds; ++round) {
    checkTimes.push_back(
        bench::TimeOnce([&] { allAccepted = lock.CheckPassword(L" Tajna ") && allAccepted; }));
    deriveTimes.push_back(
        bench::TimeOnce([&] { DerivePbkdf2Sha256(password, salt, kIterations); }));
  }
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPath.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kPath.c_str());

  if (!allAccepted) {
    std::fprintf(stderr, "the stored password was refused\n");
    return 1;
  }
  const double check = bench::Median(checkTimes);
  const double derive = bench::Median(deriveTimes);
  // Other work on the machine makes single rounds vary widely; the fastest shows the bare cost.
  std::printf("CheckPassword against a stored verifier: %.3f s (median of %d, fastest %.3f s)\n",
              check, kRounds, *std::min_element(checkTimes.begin(), checkTimes.end()));
  std::printf("bare PBKDF2-HMAC-SHA256, %llu iterations: %.3f s (median of %d, fastest %.3f s)\n",
              static_cast<unsigned long long>(kIterations), derive, kRounds,
              *std::min_element(deriveTimes.begin(), deriveTimes.end()));
  std::printf("ratio check / derivation: %.3f\n", check / derive);
  return 0;
}

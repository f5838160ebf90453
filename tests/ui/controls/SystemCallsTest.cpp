#include "ui/controls/SystemCalls.h"

#include <gtest/gtest.h>

#include <cwctype>

#include "support/TempFolder.h"
#include "win/SystemFunction.h"

namespace kalvendo {
namespace {

using test::CurrentFolder;
using test::TempFolder;

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length);
}

TEST(SystemCallsTest, CommonControlsAreTheManifestsVersion6) {
  // Version 6 lives in the side-by-side store (WinSxS), where the manifest sends the loader; the
  // system folder holds version 5.
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES};
  ASSERT_TRUE(late::InitCommonControlsEx(&classes));
  const FARPROC function = SystemFunction(L"comctl32.dll", "InitCommonControlsEx");
  HMODULE module = nullptr;
  ASSERT_TRUE(::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(function), &module));
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring lowered = path;
  for (wchar_t& c : lowered) c = static_cast<wchar_t>(::towlower(c));
  EXPECT_NE(lowered.find(L"\\winsxs\\"), std::wstring::npos) << testing::PrintToString(lowered);
}

TEST(SystemCallsTest, ALibraryIsNeverTakenFromTheCurrentFolder) {
  // A library of the system under a name the system folder lacks, planted where the plain search
  // would find it first.
  TempFolder temp;
  CurrentFolder current(temp.Path());
  ASSERT_TRUE(::CopyFileW((SystemFolder() + L"\\winmm.dll").c_str(),
                          (temp / L"kalvendo-planted.dll").c_str(), TRUE));
  EXPECT_EQ(SystemFunction(L"kalvendo-planted.dll", "timeBeginPeriod"), nullptr);
  EXPECT_EQ(SystemFunction(L"kalvendo-no-such-library.dll", "timeBeginPeriod"), nullptr);
  EXPECT_NE(SystemFunction(L"winmm.dll", "timeBeginPeriod"), nullptr);
  EXPECT_EQ(SystemFunction(L"winmm.dll", "kalvendoNoSuchFunction"), nullptr);
  // The plain search does take it from there: the planting is real.
  const HMODULE planted = ::LoadLibraryW(L"kalvendo-planted.dll");
  EXPECT_NE(planted, nullptr);
  if (planted) ::FreeLibrary(planted);
}

}  // namespace
}  // namespace kalvendo

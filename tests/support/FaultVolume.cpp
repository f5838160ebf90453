#include "support/FaultVolume.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "support/LinuxSide.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

namespace kalvendo::test {

namespace {

// Starting Python and mounting takes about a second, longer on a busy machine.
constexpr auto kMountPatience = std::chrono::seconds(30);
constexpr std::string_view kMounted = "mounted\n";

std::wstring Widened(std::string_view text) {
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                    L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        static_cast<int>(wide.size()));
  return wide;
}

// The whole of a small file the layer writes, or nothing while it is not there.
std::optional<std::string> Contents(const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read)
    text.append(chunk, read);
  return text;
}

// A new folder of its own below Z:\tmp, ending in "\": unique among processes and among earlier
// runs that left theirs behind.
std::wstring NewRoot() {
  static std::atomic<int> counter{0};
  for (;;) {
    std::wstring root = L"Z:\\tmp\\kalvendo-faults-" + std::to_wstring(::GetCurrentProcessId()) +
                        L"-" + std::to_wstring(++counter) + L"\\";
    if (::CreateDirectoryW(root.c_str(), nullptr)) return root;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
}

std::wstring Optional(const wchar_t* option, const wchar_t* variable) {
  wchar_t value[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(variable, value, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(L" ") + option + L" " + Quoted(value);
}

}  // namespace

FaultVolume::FaultVolume() { Mount(); }

void FaultVolume::Mount() {
  const std::wstring script = Widened(KALVENDO_FAULTFS_SCRIPT);
  if (!UnderWine()) {
    whyNot_ = "the fault layer needs Wine";
    return;
  }
  // The layer itself tells what else it lacks (root, /dev/fuse, python3-fusepy).
  if (!Exists(L"Z:\\usr\\bin\\python3") || !Exists(L"Z:" + script)) {
    whyNot_ = "the fault layer needs /usr/bin/python3 and tests/faults/faultfs.py";
    return;
  }
  whyNot_ = "the fault volume's folders cannot be made";
  root_ = NewRoot();
  ASSERT_FALSE(root_.empty()) << "cannot make a folder below Z:\\tmp";
  path_ = root_ + L"volume\\";
  backing_ = root_ + L"backing\\";
  ASSERT_TRUE(::CreateDirectoryW(path_.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(backing_.c_str(), nullptr));
  const std::wstring lifeline = root_ + L"owner";
  lifeline_ = OwnFileHandle(::CreateFileW(lifeline.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(lifeline_) << "cannot make the volume's lifeline";

  RunToEnd(L"/usr/bin/python3 " + Quoted(script) + L" --while-open " + Quoted(LinuxPath(lifeline)) +
           Optional(L"--log", L"KALVENDO_FAULTFS_LOG") + L" " + Quoted(LinuxPath(backing_)) + L" " +
           Quoted(LinuxPath(path_)) + L" " + Quoted(LinuxPath(root_ + L"rules")));
  std::string status;
  const bool answered = Eventually(
      [&] {
        status = Contents(root_ + L"rules.status").value_or("");
        return !status.empty();
      },
      kMountPatience);
  mounted_ = status.starts_with(kMounted);
  if (mounted_) {
    whyNot_.clear();
  } else if (!answered) {
    whyNot_ = "the fault layer did not start";
  } else {
    whyNot_ = "the fault layer did not mount: " + status.substr(0, status.find('\n'));
  }
}

FaultVolume::~FaultVolume() {
  if (root_.empty()) return;
  if (mounted_) {
    // No read may stay held and the volume must answer while it goes.
    ReplaceRules({});
    // Lazily, so that the mount goes even while a file in it is still open; the layer ends when
    // the last one is closed, which it says in its status file.
    RunToEnd(L"/bin/umount -l " + Quoted(LinuxPath(path_)));
    EXPECT_TRUE(Eventually([&] { return Contents(root_ + L"rules.status") == "unmounted\n"; }))
        << "the fault layer did not end: is a file in it still open?";
  }
  lifeline_.reset();
  // From the Linux side: Wine's DeleteFileW on a Linux link would delete the file it names.
  RunToEnd(L"/bin/rm -rf " + Quoted(LinuxPath(root_)));
  EXPECT_TRUE(Eventually([&] { return !Exists(root_); })) << "the fault volume's folders stay";
}

bool FaultVolume::SetRules(const std::string& rules) {
  if (!mounted_) {
    ADD_FAILURE() << "no fault volume to set rules on";
    return false;
  }
  if (!ReplaceRules(rules)) {
    ADD_FAILURE() << "cannot replace the rules file: " << ::GetLastError();
    return false;
  }
  std::string status;
  const bool taken = Eventually([&] {
    status = Contents(root_ + L"rules.status").value_or("");
    return status.substr(status.find('\n') + 1) == rules;
  });
  if (!taken || !status.starts_with(kMounted)) {
    ADD_FAILURE() << "the fault layer did not take the rules " << testing::PrintToString(rules)
                  << ": " << status.substr(0, status.find('\n'));
    return false;
  }
  return true;
}

bool FaultVolume::AReadIsHeld() const { return Exists(root_ + L"rules.held"); }

// Replaced in one step, so that the layer never reads half a file.
bool FaultVolume::ReplaceRules(const std::string& rules) {
  const std::wstring next = root_ + L"rules.next";
  WriteBytes(next, rules);
  return ::MoveFileExW(next.c_str(), (root_ + L"rules").c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace kalvendo::test

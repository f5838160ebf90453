#include "CopyFixtures.h"

#include <gtest/gtest.h>

#include <vector>

#include "copy/DurableCopy.h"
#include "copy/Landing.h"
#include "copy/ThisProcess.h"
#include "support/TempFolder.h"

namespace kalvendo::test {

namespace {

constexpr UINT kKilled = 9;

std::wstring HelperProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"durable_copy_child.exe";
}

}  // namespace

CopyOutcome CopyTo(const std::wstring& source, const std::wstring& destination, int versions) {
  const auto landing = FindLanding(destination);
  return landing ? CopyFileDurably(source, *landing, versions) : CopyOutcome::kFailed;
}

std::optional<std::wstring> OtherVolumeRoot() {
  std::wstring shm = L"Z:\\dev\\shm\\";
  if (UnderWine() && Exists(shm)) return shm;
  return std::nullopt;
}

namespace {

std::optional<ULONGLONG> VolumeSize(const std::wstring& folder) {
  ULARGE_INTEGER total{};
  if (!::GetDiskFreeSpaceExW(folder.c_str(), nullptr, &total, nullptr)) return std::nullopt;
  return total.QuadPart;
}

}  // namespace

SmallVolume::SmallVolume(std::wstring folder, ULONGLONG bytes, int files)
    : folder_(std::move(folder)), bytes_(bytes) {
  if (!UnderWine()) return;
  const std::wstring linuxFolder = LinuxPath(folder_);
  if (linuxFolder.empty()) return;
  const int status =
      RunToEnd(L"/bin/mount -t tmpfs -o size=" + std::to_wstring(bytes) + L",nr_inodes=" +
               std::to_wstring(files) + L" kalvendo-test " + Quoted(linuxFolder));
  // Wine may tell the folder's old size for a moment after the mount.
  mounted_ = status == 0 && Eventually([&] { return VolumeSize(folder_) == bytes_; });
}

SmallVolume::~SmallVolume() {
  if (!mounted_) return;
  // Lazily, so that a handle Wine may still keep on the folder cannot keep the volume there.
  RunToEnd(L"/bin/umount -l " + Quoted(LinuxPath(folder_)));
  EXPECT_TRUE(Eventually([&] { return VolumeSize(folder_) != bytes_; })) << "still mounted";
}

CopyProcess::CopyProcess(const std::wstring& arguments) {
  std::wstring commandLine = Quoted(HelperProgram()) + L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
    ADD_FAILURE() << "cannot start the helper program";
    return;
  }
  process_.reset(started.hProcess);
  ::CloseHandle(started.hThread);
  id_ = started.dwProcessId;
}

CopyProcess::~CopyProcess() { Kill(); }

bool CopyProcess::Running() const {
  return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

CopyMaker CopyProcess::Maker() const {
  CopyMaker maker{ThisProcess().computer, id_, 0};
  FILETIME creation{};
  FILETIME exit{};
  FILETIME kernel{};
  FILETIME user{};
  EXPECT_TRUE(::GetProcessTimes(process_.get(), &creation, &exit, &kernel, &user));
  maker.started = (std::uint64_t{creation.dwHighDateTime} << 32) | creation.dwLowDateTime;
  return maker;
}

bool CopyProcess::Kill() {
  if (!Running()) return false;
  const bool killed = ::TerminateProcess(process_.get(), kKilled);
  ::WaitForSingleObject(process_.get(), INFINITE);
  return killed;
}

DWORD CopyProcess::Wait() {
  ::WaitForSingleObject(process_.get(), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process_.get(), &code);
  return code;
}

void WriteLargeFile(const std::wstring& path, int mebibytes) {
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file) << "cannot create a large test file";
  std::vector<unsigned char> chunk(1 << 20);
  for (int n = 0; n < mebibytes; ++n) {
    for (std::size_t at = 0; at < chunk.size(); at += 4096) {
      chunk[at] = static_cast<unsigned char>(n + at / 4096);
    }
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr));
    ASSERT_EQ(written, chunk.size());
  }
}

std::optional<ULONGLONG> SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace kalvendo::test

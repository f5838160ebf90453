#include "copy/ThisProcess.h"

#include <windows.h>

namespace kalvendo {

namespace {

std::uint64_t Ticks(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::wstring HostName() {
  for (const auto format : {ComputerNameDnsHostname, ComputerNameNetBIOS}) {
    DWORD size = 0;
    ::GetComputerNameExW(format, nullptr, &size);
    std::wstring name(size, L'\0');
    if (size && ::GetComputerNameExW(format, name.data(), &size) && size) {
      name.resize(size);
      return name;
    }
  }
  return L"";
}

CopyMaker DescribeThisProcess() {
  CopyMaker self;
  self.computer = ComputerLabel(HostName());
  self.processId = ::GetCurrentProcessId();
  FILETIME creation{};
  FILETIME exit{};
  FILETIME kernel{};
  FILETIME user{};
  if (::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    self.started = Ticks(creation);
  }
  return self;
}

}  // namespace

const CopyMaker& ThisProcess() {
  static const CopyMaker self = DescribeThisProcess();
  return self;
}

}  // namespace kalvendo

#include "unattended/RunLog.h"

#include <cwchar>
#include <iterator>

#include "win/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

std::wstring Field(std::wstring_view text) {
  std::wstring field(text);
  for (wchar_t& c : field) {
    if (c < L' ') c = L' ';
  }
  return field;
}

std::string Utf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
  }
  return bytes;
}

}  // namespace

std::wstring LogLine(const SYSTEMTIME& localTime, std::wstring_view procedure,
                     std::wstring_view outcome, std::wstring_view message) {
  wchar_t stamp[32];
  std::swprintf(stamp, std::size(stamp), L"%04u-%02u-%02u %02u:%02u:%02u",
                unsigned{localTime.wYear}, unsigned{localTime.wMonth}, unsigned{localTime.wDay},
                unsigned{localTime.wHour}, unsigned{localTime.wMinute},
                unsigned{localTime.wSecond});
  return std::wstring(stamp) + L"\t" + Field(procedure) + L"\t" + Field(outcome) + L"\t" +
         Field(message);
}

bool AppendToLog(const std::wstring& path, const std::wstring& line) {
  if (path.empty()) return false;
  // Append access alone: every write lands at the end of the file as it is at that moment.
  const UniqueHandle file = OwnFileHandle(::CreateFileW(
      LongPathForm(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return false;
  std::string bytes = Utf8(line + L"\r\n");
  if (size.QuadPart == 0) bytes.insert(0, "\xEF\xBB\xBF");
  DWORD written = 0;
  return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
         written == bytes.size();
}

}  // namespace kalvendo

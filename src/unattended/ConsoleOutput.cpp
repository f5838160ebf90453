#include "unattended/ConsoleOutput.h"

namespace kalvendo {

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != FALSE;
}

bool IsRedirected(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = ::GetFileType(handle);
  // A character device that is no console, such as NUL, takes bytes as a file does.
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

}  // namespace

ConsoleOutput::ConsoleOutput() {
  // The handle is taken before attaching: attaching may set the standard handles to the console,
  // and a redirection must win over the console it was given in.
  const HANDLE given = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(given)) {
    target_ = given;
    isConsole_ = true;
    return;
  }
  if (!IsRedirected(given)) {
    ::AttachConsole(ATTACH_PARENT_PROCESS);
    console_ = OwnFileHandle(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    target_ = console_.get();
    isConsole_ = target_ != nullptr && IsConsole(target_);
    return;
  }
  target_ = given;
  // Where a redirected program still shares a console, that console's code page is the one its
  // reader decodes with; attaching changes nothing else, since the handle is already taken.
  ::AttachConsole(ATTACH_PARENT_PROCESS);
  const UINT consolePage = ::GetConsoleOutputCP();
  codePage_ = consolePage != 0 ? consolePage : ::GetOEMCP();
}

void ConsoleOutput::WriteLine(const std::wstring& line) {
  if (target_ == nullptr) return;
  const std::wstring text = line + L"\r\n";
  if (isConsole_) {
    DWORD written = 0;
    ::WriteConsoleW(target_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const int size = ::WideCharToMultiByte(codePage_, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (size <= 0) return;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(codePage_, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        size, nullptr, nullptr);
  for (std::size_t at = 0; at < bytes.size();) {
    DWORD written = 0;
    if (!::WriteFile(target_, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &written,
                     nullptr) ||
        written == 0) {
      return;
    }
    at += written;
  }
}

}  // namespace kalvendo

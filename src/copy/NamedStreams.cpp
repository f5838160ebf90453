/*
 * Carries a file's named streams to its copy. CopyNamedStreams lists the source's streams, asks
 * whether the target's volume can hold them, then copies them one after another and stops at the
 * first failure, so a failed call may leave earlier streams already written. The file system
 * implementation keeps no state between calls: each one takes paths, opens its own handles and
 * closes them before it returns.
 */
#include "copy/NamedStreams.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "win/Handles.h"

namespace kalvendo {

namespace {

constexpr DWORD kChunk = 64 * 1024;

// A search handle has to be closed by FindClose; CloseHandle is not made for it.
struct CloseFind {
  void operator()(HANDLE find) const noexcept { ::FindClose(find); }
};

class FileSystemStreams : public NamedStreams {
 public:
  std::optional<std::vector<std::wstring>> Of(const std::wstring& path) const override {
    std::vector<std::wstring> names;
    WIN32_FIND_STREAM_DATA data{};
    const HANDLE found = ::FindFirstStreamW(path.c_str(), FindStreamInfoStandard, &data, 0);
    if (found == INVALID_HANDLE_VALUE) {
      // No stream to list (ERROR_HANDLE_EOF), or none kept at all where the file system has none.
      const DWORD error = ::GetLastError();
      // These errors count as an empty list, which CopyNamedStreams takes as success. Any other
      // error gives nullopt, which it turns into a failed copy.
      if (error == ERROR_HANDLE_EOF || error == ERROR_INVALID_PARAMETER ||
          error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_NOT_SUPPORTED) {
        return names;
      }
      return std::nullopt;
    }
    // Owned only after the check above: unique_ptr sees null alone as empty and would hand
    // INVALID_HANDLE_VALUE to FindClose.
    const std::unique_ptr<void, CloseFind> find(found);
    do {
      // ":Zone.Identifier:$DATA"; the data itself is "::$DATA".
      const std::wstring stream = data.cStreamName;
      const auto end = stream.rfind(L":$DATA");
      // For ":Zone.Identifier:$DATA" `end` is 16, so substr(1, 15) gives "Zone.Identifier". For
      // "::$DATA" `end` is 1, and the file's own data is left out.
      if (stream.size() > 1 && stream[0] == L':' && end != std::wstring::npos && end > 1) {
        names.push_back(stream.substr(1, end - 1));
      }
    } while (::FindNextStreamW(find.get(), &data));
    // The loop ends on any failure, and only ERROR_HANDLE_EOF means the list is whole. A part of
    // the list is never returned, as the copy would then lack streams without anyone knowing.
    if (::GetLastError() != ERROR_HANDLE_EOF) return std::nullopt;
    return names;
  }

  bool KeptAt(const std::wstring& path) const override {
    // Asked of the folder that holds the file: the file itself may be open for nobody else.
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    // "C:\a\b.gdb" asks "C:\a\". CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    const UniqueHandle handle =
        OwnFileHandle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    DWORD flags = 0;
    if (!handle || !::GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr,
                                                    &flags, nullptr, 0)) {
      return true;
    }
    return (flags & FILE_NAMED_STREAMS) != 0;
  }

  bool Copy(const std::wstring& from, const std::wstring& to,
            const std::wstring& name) const override {
    const UniqueHandle source =
        OwnFileHandle(::CreateFileW((from + L":" + name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // GetFileTime below needs FILE_READ_ATTRIBUTES, which GENERIC_WRITE does not include.
    const UniqueHandle target = OwnFileHandle(::CreateFileW((to + L":" + name).c_str(),
                                                            GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                                            nullptr, CREATE_ALWAYS, 0, nullptr));
    // A stream's times are its file's: writing the stream would give the copy the time of the
    // writing, where it has the source's last-write time. It gets that back once the stream is in.
    FILETIME lastWrite{};
    if (!source || !target || !::GetFileTime(target.get(), nullptr, nullptr, &lastWrite)) {
      return false;
    }
    std::vector<char> chunk(kChunk);
    for (;;) {
      DWORD read = 0;
      if (!::ReadFile(source.get(), chunk.data(), kChunk, &read, nullptr)) return false;
      if (read == 0) break;
      DWORD written = 0;
      // A write that succeeds but takes fewer bytes than were read also fails the copy.
      if (!::WriteFile(target.get(), chunk.data(), read, &written, nullptr) || written != read) {
        return false;
      }
    }
    // The time goes back only after the last write, through the same handle, and the flush comes
    // last. If either call fails, the stream counts as not copied.
    return ::SetFileTime(target.get(), nullptr, nullptr, &lastWrite) &&
           ::FlushFileBuffers(target.get());
  }
};

}  // namespace

const NamedStreams& SystemStreams() {
  static const FileSystemStreams streams;
  return streams;
}

bool CopyNamedStreams(const NamedStreams& streams, const std::wstring& from,
                      const std::wstring& to) {
  const auto names = streams.Of(from);
  if (!names) return false;
  // The volume is asked only when there is something to carry, so a file without streams never
  // depends on that answer.
  if (names->empty() || !streams.KeptAt(to)) return true;
  for (const std::wstring& name : *names) {
    if (!streams.Copy(from, to, name)) return false;
  }
  return true;
}

}  // namespace kalvendo

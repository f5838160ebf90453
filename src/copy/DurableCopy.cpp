#include "copy/DurableCopy.h"

#include <windows.h>

#include <atomic>

#include "copy/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

// Names are unique within the process; the retries only matter for a file that another program
// created under the same name.
constexpr int kNameAttempts = 100;

std::wstring Hex(unsigned long long value) {
  std::wstring digits;
  do {
    digits.insert(digits.begin(), L"0123456789abcdef"[value % 16]);
    value /= 16;
  } while (value);
  return digits;
}

std::wstring CandidateName(const std::wstring& folder) {
  static std::atomic<unsigned> counter{0};
  return folder + L"~kalvendo-" + Hex(::GetCurrentProcessId()) + L"-" + Hex(::GetTickCount64()) +
         L"-" + Hex(++counter) + L".tmp";
}

// The attributes SetFileAttributesW accepts; GetFileAttributesW reports more.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// SetFileAttributesW takes 0 as "leave them as they are", so no attributes at all is spelled
// FILE_ATTRIBUTE_NORMAL.
bool SetAttributes(const std::wstring& path, DWORD attributes) {
  attributes &= kSettableAttributes;
  return ::SetFileAttributesW(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

// Writes the file's data to the disk. Flushing needs a handle open for writing, which a
// read-only file refuses, so a read-only copy is made writable for the flush and read-only again
// afterwards; nothing is written through the handle, so the last-write time stays.
bool FlushToDisk(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
  if (readOnly && !SetAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  bool flushed = false;
  {
    // Others (a virus scanner, say) may look at the new file meanwhile; that must not stop it.
    const UniqueHandle file = OwnFileHandle(::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    flushed = file && ::FlushFileBuffers(file.get());
  }
  const bool restored = !readOnly || SetAttributes(path, attributes);
  return flushed && restored;
}

// A copy of the source under a new name of its own, deleted again unless it was moved into place.
class TemporaryCopy {
 public:
  TemporaryCopy(const std::wstring& source, const std::wstring& folder) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::wstring candidate = CandidateName(folder);
      if (::GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
      // Told to fail on an existing target, the copy never overwrites anybody else's file, and
      // the new file gets the source's attributes as any fresh copy does.
      if (::CopyFileW(source.c_str(), candidate.c_str(), TRUE)) {
        path_ = std::move(candidate);
        made_ = true;
        return;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        // A copy that failed part way may have left the new file behind; it is ours to remove.
        path_ = std::move(candidate);
        return;
      }
    }
  }
  ~TemporaryCopy() {
    if (path_.empty()) return;
    // A read-only file cannot be deleted.
    ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(path_.c_str());
  }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  bool Made() const { return made_; }
  const std::wstring& Path() const { return path_; }

  // Puts the copy in the destination's place in one step; on failure both stay as they were.
  bool MoveOver(const std::wstring& destination) {
    if (!::MoveFileExW(path_.c_str(), destination.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return false;
    }
    path_.clear();
    return true;
  }

 private:
  std::wstring path_;
  bool made_ = false;
};

}  // namespace

bool CopyFileDurably(const std::wstring& source, const std::wstring& destination) {
  // The temporary file lives next to the destination so that the final rename stays on one
  // volume and cannot turn into a copy.
  TemporaryCopy copy(source, DestinationFolder(destination));
  return copy.Made() && FlushToDisk(copy.Path()) && copy.MoveOver(destination);
}

}  // namespace kalvendo

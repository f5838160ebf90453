#pragma once

#include <windows.h>

#include <memory>

#include "copy/ContentDigest.h"

namespace kalvendo {

// Reads an open file from where its pointer stands to its end on a thread of the process's pool,
// digesting every chunk there, up to a few chunks ahead of the caller: reading and digesting the
// next chunks overlap with what the caller does with this one (writing it), so a copy takes about
// as long as its slower half. The file is read, and `digest` fed, only between the constructor and
// the destructor, which waits for the read under way; `digest` may hold a few chunks more than the
// caller took when the caller stops before the end.
class ReadAhead {
 public:
  struct Chunk {
    const char* data = nullptr;
    DWORD size = 0;       // 0 at the end
    bool failed = false;  // a read failed here; GetLastError() says why
  };

  ReadAhead(HANDLE file, ContentDigest& digest);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Waits for the next chunk, in the file's order, and hands the one it gave before back to the
  // reading. Once it has given the end or a failure, it gives the same again.
  Chunk Next();

 private:
  // Chunks small enough that each is still in the processor's cache when it is written (measured:
  // 256 KiB in four buffers copies faster than 1 MiB in two).
  static constexpr DWORD kChunk = 256 << 10;
  static constexpr unsigned kBuffers = 4;

  struct VirtualFree {
    void operator()(void* memory) const noexcept { ::VirtualFree(memory, 0, MEM_RELEASE); }
  };
  struct CloseWork {
    void operator()(PTP_WORK work) const noexcept { ::CloseThreadpoolWork(work); }
  };

  static void CALLBACK Run(PTP_CALLBACK_INSTANCE instance, void* self, PTP_WORK work);
  void ReadChunks();
  char* Buffer(unsigned long long index) const;
  // Under the lock: no chunk comes after those read; `ok` false when the last read failed.
  void Finish(bool ok, DWORD error);

  HANDLE file_;
  ContentDigest& digest_;
  std::unique_ptr<void, VirtualFree> memory_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  // Under the lock: chunks read, chunks given to the caller, chunks the caller handed back (whose
  // buffers may be read into again), the size of each chunk in its buffer, whether the reading has
  // ended and with what error, and whether the caller asked it to stop.
  unsigned long long read_ = 0;
  unsigned long long taken_ = 0;
  unsigned long long handedBack_ = 0;
  DWORD sizes_[kBuffers] = {};
  bool finished_ = false;
  bool failed_ = false;
  DWORD error_ = ERROR_SUCCESS;
  bool stopping_ = false;
  std::unique_ptr<TP_WORK, CloseWork> work_;
};

}  // namespace kalvendo

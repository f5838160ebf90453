#include "copy/ReadAhead.h"

namespace kalvendo {

ReadAhead::ReadAhead(HANDLE file, ContentDigest& digest)
    : file_(file),
      digest_(digest),
      memory_(::VirtualAlloc(nullptr, SIZE_T{kChunk} * kBuffers, MEM_COMMIT | MEM_RESERVE,
                             PAGE_READWRITE)) {
  // A thread of the pool rather than one of its own: the next copy in the same run (the window's
  // next Copy, the write-over after a copy beside) finds it idle and takes it, where a thread of
  // its own each time would leave the memory of the one before behind (under Wine 1 MiB of stack,
  // freed only later).
  if (memory_) work_.reset(::CreateThreadpoolWork(&ReadAhead::Run, this, nullptr));
  if (!work_) {
    Finish(false, ::GetLastError());
    return;
  }
  ::SubmitThreadpoolWork(work_.get());
}

ReadAhead::~ReadAhead() {
  if (!work_) return;
  ::AcquireSRWLockExclusive(&lock_);
  stopping_ = true;
  ::WakeAllConditionVariable(&changed_);
  ::ReleaseSRWLockExclusive(&lock_);
  ::WaitForThreadpoolWorkCallbacks(work_.get(), FALSE);
}

void CALLBACK ReadAhead::Run(PTP_CALLBACK_INSTANCE, void* self, PTP_WORK) {
  static_cast<ReadAhead*>(self)->ReadChunks();
}

void ReadAhead::Finish(bool ok, DWORD error) {
  finished_ = true;
  failed_ = !ok;
  error_ = error;
}

char* ReadAhead::Buffer(unsigned long long index) const {
  return static_cast<char*>(memory_.get()) + SIZE_T{kChunk} * (index % kBuffers);
}

void ReadAhead::ReadChunks() {
  for (unsigned long long index = 0;; ++index) {
    ::AcquireSRWLockExclusive(&lock_);
    while (!stopping_ && index - handedBack_ >= kBuffers) {
      ::SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    }
    const bool stopping = stopping_;
    ::ReleaseSRWLockExclusive(&lock_);
    if (stopping) return;

    DWORD got = 0;
    const bool ok = ::ReadFile(file_, Buffer(index), kChunk, &got, nullptr) != FALSE;
    const DWORD error = ::GetLastError();
    if (ok) digest_.Add(Buffer(index), got);
    // A short read is not the end: a buffered read may give less before it.
    const bool last = !ok || got == 0;

    ::AcquireSRWLockExclusive(&lock_);
    if (ok) {
      sizes_[index % kBuffers] = got;
      read_ = index + 1;
    }
    if (last) Finish(ok, error);
    ::WakeAllConditionVariable(&changed_);
    ::ReleaseSRWLockExclusive(&lock_);
    if (last) return;
  }
}

ReadAhead::Chunk ReadAhead::Next() {
  ::AcquireSRWLockExclusive(&lock_);
  if (handedBack_ != taken_) {
    handedBack_ = taken_;
    ::WakeAllConditionVariable(&changed_);
  }
  while (taken_ == read_ && !finished_) {
    ::SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
  }
  Chunk chunk;
  if (taken_ != read_) {
    chunk.data = Buffer(taken_);
    chunk.size = sizes_[taken_ % kBuffers];
    // The empty read at the end stays the next chunk.
    if (chunk.size != 0) ++taken_;
  }
  chunk.failed = chunk.size == 0 && failed_;
  const DWORD error = error_;
  ::ReleaseSRWLockExclusive(&lock_);
  if (chunk.failed) ::SetLastError(error);
  return chunk;
}

}  // namespace kalvendo

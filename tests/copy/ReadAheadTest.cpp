#include "copy/ReadAhead.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
#include "win/Handles.h"

namespace kalvendo {
namespace {

using test::TempFolder;
using test::WriteBytes;

// Bytes that differ from chunk to chunk, so that a chunk given twice or out of order shows.
std::string Numbered(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4093) & 0xFF);
  return bytes;
}

Digest DigestOf(const std::string& bytes) {
  ContentDigest digest;
  digest.Add(bytes.data(), bytes.size());
  return digest.Result();
}

UniqueHandle Open(const std::wstring& path, DWORD access) {
  return OwnFileHandle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(ReadAheadTest, GivesEveryByteInOrderOnceAndDigestsThemAll) {
  constexpr size_t kKiB = 1024;
  constexpr size_t kChunk = 256 * kKiB;
  // Empty, below one chunk, at and around the chunk of 256 KiB, and more chunks than buffers.
  for (const size_t size :
       {size_t{0}, size_t{1}, kChunk - 1, kChunk, kChunk + 1, 5 * kChunk + 4093}) {
    SCOPED_TRACE("a file of " + std::to_string(size) + " bytes");
    const TempFolder folder;
    const std::string bytes = Numbered(size);
    WriteBytes(folder / L"izvor.gdb", bytes);
    const UniqueHandle file = Open(folder / L"izvor.gdb", GENERIC_READ);
    ASSERT_TRUE(file);

    ContentDigest digest;
    std::string given;
    {
      ReadAhead chunks(file.get(), digest);
      for (;;) {
        const ReadAhead::Chunk chunk = chunks.Next();
        ASSERT_FALSE(chunk.failed) << "a read of a readable file failed";
        if (chunk.size == 0) break;
        // Slower than the reading, as a writer is: the reading is as far ahead as it may go, and
        // a buffer it took back too early would show here.
        ::Sleep(2);
        given.append(chunk.data, chunk.size);
      }
      EXPECT_EQ(chunks.Next().size, 0u) << "the end is not given again";
    }
    EXPECT_TRUE(given == bytes) << "the chunks put together are not the file (" << given.size()
                                << " bytes given)";
    EXPECT_TRUE(digest.Result() == DigestOf(bytes)) << "the digest is not that of the file";
  }
}

TEST(ReadAheadTest, AFailedReadIsAFailureAndNeverTheEnd) {
  const TempFolder folder;
  WriteBytes(folder / L"izvor.gdb", Numbered(1000));
  // A handle that may not read: its first read fails with access denied.
  const UniqueHandle file = Open(folder / L"izvor.gdb", FILE_WRITE_DATA);
  ASSERT_TRUE(file);
  ContentDigest digest;
  ReadAhead chunks(file.get(), digest);
  for (int call = 0; call < 2; ++call) {
    ::SetLastError(ERROR_SUCCESS);
    const ReadAhead::Chunk chunk = chunks.Next();
    EXPECT_TRUE(chunk.failed) << "call " << call << " did not give the failure";
    EXPECT_EQ(chunk.size, 0u);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "call " << call;
  }
}

TEST(ReadAheadTest, ACallerThatStopsEarlyIsLeftWithoutWaitingForTheRest) {
  const TempFolder folder;
  WriteBytes(folder / L"izvor.gdb", Numbered(size_t{40} * 256 * 1024));
  const UniqueHandle file = Open(folder / L"izvor.gdb", GENERIC_READ);
  ASSERT_TRUE(file);
  ContentDigest digest;
  LARGE_INTEGER position{};
  {
    ReadAhead chunks(file.get(), digest);
    ASSERT_GT(chunks.Next().size, 0u);
  }
  // The reading stopped within its few buffers rather than reading the file to its end.
  ASSERT_TRUE(::SetFilePointerEx(file.get(), LARGE_INTEGER{}, &position, FILE_CURRENT));
  EXPECT_LT(position.QuadPart, 10LL * 256 * 1024) << "the reading went on after the caller left";
}

}  // namespace
}  // namespace kalvendo

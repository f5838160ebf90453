#include <windows.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/FaultVolume.h"
#include "support/LinuxSide.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"
#include "win/Handles.h"

namespace kalvendo::test {

namespace {

constexpr DWORD kChunk = 64 * 1024;
// ERROR_NO_SUCH_DEVICE, which mingw-w64's headers lack.
constexpr DWORD kNoSuchDevice = 433;

// Bytes that differ from one position to the next, so that a shifted or short copy shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t at = 0; at < size; ++at)
    bytes[at] = static_cast<char>((at * 7 + at / 251) & 0xff);
  return bytes;
}

std::wstring Widened(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

DWORD ErrorOf(BOOL succeeded) { return succeeded ? ERROR_SUCCESS : ::GetLastError(); }

UniqueHandle Open(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags = 0) {
  return OwnFileHandle(::CreateFileW(path.c_str(), access,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, disposition, flags, nullptr));
}

// What a plain read loop gets: the bytes up to the first failure, and that failure's error
// (ERROR_SUCCESS when it reached the end of the file).
struct Reading {
  std::string bytes;
  DWORD error = ERROR_SUCCESS;
};

Reading ReadAll(HANDLE file, std::atomic<std::size_t>* progress = nullptr) {
  Reading reading;
  std::string chunk(kChunk, '\0');
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file, chunk.data(), kChunk, &read, nullptr)) {
      reading.error = ::GetLastError();
      return reading;
    }
    if (read == 0) return reading;
    reading.bytes.append(chunk, 0, read);
    if (progress) *progress = reading.bytes.size();
  }
}

// What a plain write loop gets: the bytes the calls said they wrote, and the first failure.
struct Writing {
  std::size_t written = 0;
  DWORD error = ERROR_SUCCESS;
};

Writing WriteAll(HANDLE file, const std::string& bytes) {
  Writing writing;
  while (writing.written < bytes.size()) {
    const DWORD size =
        static_cast<DWORD>(std::min<std::size_t>(kChunk, bytes.size() - writing.written));
    DWORD wrote = 0;
    if (!::WriteFile(file, bytes.data() + writing.written, size, &wrote, nullptr)) {
      writing.error = ::GetLastError();
      return writing;
    }
    writing.written += wrote;
  }
  return writing;
}

// One volume for every test of the program: mounting it costs about a second. Each test uses
// names of its own and leaves no rules behind.
FaultVolume* volume_ = nullptr;

class SharedVolume : public testing::Environment {
 public:
  void SetUp() override { volume_ = new FaultVolume; }
  void TearDown() override {
    delete volume_;
    volume_ = nullptr;
  }
};

const testing::Environment* const kSharedVolume =
    testing::AddGlobalTestEnvironment(new SharedVolume);

class FaultLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!volume_->Mounted()) GTEST_SKIP() << volume_->WhyNotMounted();
  }
  void TearDown() override {
    if (volume_->Mounted()) volume_->ClearRules();
  }

  // A file behind the faults, and the same file without them.
  static std::wstring Faulty(const std::wstring& name) { return volume_->Path() + name; }
  static std::wstring Plain(const std::wstring& name) { return volume_->Backing() + name; }
};

TEST_F(FaultLayerTest, WithoutRulesFilesPassThroughUnchanged) {
  const std::string planted = Pattern(300000);
  WriteBytes(Plain(L"planted.gdb"), planted);
  EXPECT_EQ(ReadBytes(Faulty(L"planted.gdb")), planted);

  const std::string written = Pattern(200000).substr(1);
  WriteBytes(Faulty(L"written.gdb"), written);
  EXPECT_EQ(ReadBytes(Plain(L"written.gdb")), written);
}

TEST_F(FaultLayerTest, RulesTheLayerRefusesFailTheTestThatSetsThem) {
  EXPECT_NONFATAL_FAILURE(volume_->SetRules("read *.gdb fail-after soon\n"),
                          "line 1: 'soon' is not a whole number");
  EXPECT_NONFATAL_FAILURE(volume_->SetRules("read *.gdb fail-after 10 EWHATEVER\n"),
                          "'EWHATEVER' is not an errno name");
}

TEST_F(FaultLayerTest, ReadsFailFromTheOffsetOnAfterTheBytesBeforeIt) {
  const std::string source = Pattern(1 << 20);
  WriteBytes(Plain(L"failing-read.gdb"), source);
  ASSERT_TRUE(volume_->SetRules("read *.GDB fail-after 300000\n"));

  const UniqueHandle file = Open(Faulty(L"failing-read.gdb"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(file);
  const Reading reading = ReadAll(file.get());
  EXPECT_EQ(reading.error, ERROR_NOT_READY);
  EXPECT_EQ(reading.bytes, source.substr(0, 300000));
}

TEST_F(FaultLayerTest, ReadRulesOfAPassApplyToThatPassAlone) {
  // A program that reads a file twice, from its first byte each time: the second read fails.
  const std::string source = Pattern(1 << 20);
  WriteBytes(Plain(L"twice-read.gdb"), source);
  ASSERT_TRUE(volume_->SetRules("pass twice-read.gdb 2\nread twice-read.gdb fail-after 300000\n"));
  const UniqueHandle file = Open(Faulty(L"twice-read.gdb"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(file);
  const Reading first = ReadAll(file.get());
  EXPECT_EQ(first.error, ERROR_SUCCESS);
  EXPECT_EQ(first.bytes, source);
  ASSERT_TRUE(::SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN));
  const Reading second = ReadAll(file.get());
  EXPECT_EQ(second.error, ERROR_NOT_READY);
  EXPECT_EQ(second.bytes, source.substr(0, 300000));
  ASSERT_TRUE(::SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN));
  EXPECT_EQ(ReadAll(file.get()).bytes, source) << "the third pass failed as the second";
}

// The fault the program has to guard against: CopyFileW takes a failed read for the end of the
// file and reports success with a short copy.
TEST_F(FaultLayerTest, CopyFileReportsSuccessForACopyCutShortByAFailedRead) {
  WriteBytes(Plain(L"cut-source.gdb"), Pattern(1 << 20));
  ASSERT_TRUE(volume_->SetRules("read cut-source.gdb fail-after 300000\n"));

  EXPECT_TRUE(::CopyFileW(Faulty(L"cut-source.gdb").c_str(), Plain(L"cut-copy.gdb").c_str(), FALSE))
      << ::GetLastError();
  EXPECT_EQ(ReadBytes(Plain(L"cut-copy.gdb")), Pattern(300000));
}

struct WriteFault {
  const char* errnoName;
  DWORD error;
};

class FaultLayerWriteTest : public FaultLayerTest,
                            public testing::WithParamInterface<WriteFault> {};

TEST_P(FaultLayerWriteTest, WritesFailPastTheSizeAfterTheBytesBeforeIt) {
  const std::wstring name = L"failing-write-" + std::to_wstring(GetParam().error) + L".gdb";
  ASSERT_TRUE(volume_->SetRules(std::string("write failing-write-* fail-after 300000 ") +
                                GetParam().errnoName + "\n"));

  const UniqueHandle file = Open(Faulty(name), GENERIC_WRITE, CREATE_NEW);
  ASSERT_TRUE(file);
  const Writing writing = WriteAll(file.get(), Pattern(1 << 20));
  EXPECT_EQ(writing.error, GetParam().error);
  EXPECT_EQ(writing.written, 300000u);
  EXPECT_EQ(ReadBytes(Plain(name)), Pattern(300000));
}

INSTANTIATE_TEST_SUITE_P(Errors, FaultLayerWriteTest,
                         testing::Values(WriteFault{"EIO", ERROR_NOT_READY},
                                         WriteFault{"ENOSPC", ERROR_DISK_FULL}),
                         [](const auto& row) { return std::string(row.param.errnoName); });

// A disk that corrupts silently: every call reports success, and what is read back, also
// unbuffered, is what the disk stored. The system's own copy copies the stored byte so too.
TEST_F(FaultLayerTest, FlippedBytesAreWrittenWithoutAWordAndReadBackFlipped) {
  const std::string data = Pattern(std::size_t{3} * kChunk);
  constexpr std::size_t kAt = kChunk + 17;
  std::string stored = data;
  stored[kAt] = static_cast<char>(stored[kAt] ^ 0xFF);
  ASSERT_TRUE(volume_->SetRules("flip flipped.gdb at " + std::to_string(kAt) + "\n"));
  {
    const UniqueHandle file = Open(Faulty(L"flipped.gdb"), GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(file);
    EXPECT_EQ(WriteAll(file.get(), data).error, ERROR_SUCCESS);
    EXPECT_EQ(ErrorOf(::FlushFileBuffers(file.get())), ERROR_SUCCESS);
  }
  EXPECT_TRUE(ReadBytes(Plain(L"flipped.gdb")) == stored);
  for (const DWORD flags : {DWORD{0}, DWORD{FILE_FLAG_NO_BUFFERING}}) {
    const UniqueHandle file = Open(Faulty(L"flipped.gdb"), GENERIC_READ, OPEN_EXISTING, flags);
    ASSERT_TRUE(file);
    EXPECT_TRUE(ReadAll(file.get()).bytes == stored) << "flags " << flags;
  }
  ASSERT_TRUE(volume_->SetRules("flip twin.gdb at 0\n"));
  EXPECT_EQ(ErrorOf(::CopyFileW(Faulty(L"flipped.gdb").c_str(), Faulty(L"twin.gdb").c_str(), TRUE)),
            ERROR_SUCCESS);
  stored[0] = static_cast<char>(stored[0] ^ 0xFF);
  EXPECT_TRUE(ReadBytes(Plain(L"twin.gdb")) == stored);
}

TEST_F(FaultLayerTest, FlushFailsWhenTheDiskCannotSync) {
  ASSERT_TRUE(volume_->SetRules("fsync unsynced.gdb\n"));
  const UniqueHandle file = Open(Faulty(L"unsynced.gdb"), GENERIC_WRITE, CREATE_NEW);
  ASSERT_TRUE(file);
  ASSERT_EQ(WriteAll(file.get(), Pattern(1000)).error, ERROR_SUCCESS);
  EXPECT_EQ(ErrorOf(::FlushFileBuffers(file.get())), ERROR_NOT_READY);
}

// A rename fails whether its source or its target matches; both files stay as they were. Wine's
// server renames, and it turns the I/O error into ERROR_NOACCESS.
TEST_F(FaultLayerTest, RenamesFailFromAndToAMatchingName) {
  WriteBytes(Plain(L"moving.tmp"), "new");
  WriteBytes(Plain(L"staying.gdb"), "old");
  for (const char* rule : {"rename *.tmp\n", "rename STAYING.gdb\n"}) {
    SCOPED_TRACE(rule);
    ASSERT_TRUE(volume_->SetRules(rule));
    EXPECT_EQ(ErrorOf(::MoveFileExW(Faulty(L"moving.tmp").c_str(), Faulty(L"staying.gdb").c_str(),
                                    MOVEFILE_REPLACE_EXISTING)),
              ERROR_NOACCESS);
    EXPECT_EQ(ErrorOf(::ReplaceFileW(Faulty(L"staying.gdb").c_str(), Faulty(L"moving.tmp").c_str(),
                                     nullptr, 0, nullptr, nullptr)),
              ERROR_NOACCESS);
    EXPECT_EQ(ReadBytes(Plain(L"moving.tmp")), "new");
    EXPECT_EQ(ReadBytes(Plain(L"staying.gdb")), "old");
  }
}

// A rename that empties its file reports success all the same, also as the second of the two
// renames that ReplaceFileW is under Wine (the replacement's); the first, the replaced file's, is
// left whole.
TEST_F(FaultLayerTest, RenamesThatEmptyTheFileReportSuccess) {
  WriteBytes(Plain(L"moving.tmp"), "new");
  WriteBytes(Plain(L"staying.gdb"), "old");
  ASSERT_TRUE(volume_->SetRules("rename-empties moving.tmp\n"));
  EXPECT_EQ(ErrorOf(::ReplaceFileW(Faulty(L"staying.gdb").c_str(), Faulty(L"moving.tmp").c_str(),
                                   Faulty(L"backup.gdb").c_str(), 0, nullptr, nullptr)),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadBytes(Plain(L"staying.gdb")), "");
  EXPECT_EQ(ReadBytes(Plain(L"backup.gdb")), "old");
  EXPECT_FALSE(Exists(Plain(L"moving.tmp")));
}

// Wine deletes a file in its server when the last handle to it closes, and a failure there does
// not come back: the call reports success and the file stays.
TEST_F(FaultLayerTest, DeletionsFailAndTheFileStays) {
  WriteBytes(Plain(L"undeletable.gdb"), "kept");
  ASSERT_TRUE(volume_->SetRules("unlink undeletable.gdb\n"));

  EXPECT_EQ(ErrorOf(::DeleteFileW(Faulty(L"undeletable.gdb").c_str())), ERROR_SUCCESS);
  Open(Faulty(L"undeletable.gdb"), DELETE, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE).reset();
  EXPECT_EQ(ReadBytes(Plain(L"undeletable.gdb")), "kept");
}

// Opening to overwrite truncates after the file is open, and Wine ignores that truncation's
// failure: the call succeeds and the old content stays.
TEST_F(FaultLayerTest, SizeChangesFailButOpeningToOverwriteSucceeds) {
  WriteBytes(Plain(L"fixed.gdb"), "unchanged");
  ASSERT_TRUE(volume_->SetRules("truncate fixed.gdb\n"));

  {
    const UniqueHandle file = Open(Faulty(L"fixed.gdb"), GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_TRUE(file);
    EXPECT_EQ(ErrorOf(::SetEndOfFile(file.get())), ERROR_NOACCESS);
  }
  EXPECT_TRUE(Open(Faulty(L"fixed.gdb"), GENERIC_WRITE, CREATE_ALWAYS));
  EXPECT_EQ(ReadBytes(Plain(L"fixed.gdb")), "unchanged");
}

// Wine's server makes files and folders: the I/O error comes back as ERROR_NOACCESS.
TEST_F(FaultLayerTest, CreationsFail) {
  ASSERT_TRUE(volume_->SetRules("create unborn*\n"));
  EXPECT_FALSE(Open(Faulty(L"unborn.gdb"), GENERIC_WRITE, CREATE_NEW));
  EXPECT_EQ(::GetLastError(), ERROR_NOACCESS);
  EXPECT_EQ(ErrorOf(::CreateDirectoryW(Faulty(L"unborn-folder").c_str(), nullptr)), ERROR_NOACCESS);
  EXPECT_FALSE(Exists(Plain(L"unborn.gdb")));
  EXPECT_FALSE(Exists(Plain(L"unborn-folder")));
}

// The error a program gets for each errno a rule can give: Wine's server (which creates, renames,
// deletes and sets sizes) and the process itself (which reads, writes and flushes) translate some
// differently.
struct Translation {
  const char* errnoName;
  DWORD inTheServer;
  DWORD inTheProcess;
};

class FaultLayerErrnoTest : public FaultLayerTest,
                            public testing::WithParamInterface<Translation> {};

TEST_P(FaultLayerErrnoTest, BecomesTheWin32ErrorOfItsSide) {
  const std::string errnoName = GetParam().errnoName;
  const std::wstring name = Widened(errnoName) + L".gdb";
  WriteBytes(Plain(name), "data");
  ASSERT_TRUE(volume_->SetRules("create new-" + errnoName + ".gdb " + errnoName + "\nread " +
                                errnoName + ".gdb fail-after 0 " + errnoName + "\n"));

  EXPECT_FALSE(Open(Faulty(L"new-" + name), GENERIC_WRITE, CREATE_NEW));
  EXPECT_EQ(::GetLastError(), GetParam().inTheServer);
  const UniqueHandle file = Open(Faulty(name), GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadAll(file.get()).error, GetParam().inTheProcess);
}

INSTANTIATE_TEST_SUITE_P(
    Errnos, FaultLayerErrnoTest,
    testing::Values(Translation{"EIO", ERROR_NOACCESS, ERROR_NOT_READY},
                    Translation{"ENOSPC", ERROR_DISK_FULL, ERROR_DISK_FULL},
                    Translation{"EACCES", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
                    Translation{"EBUSY", ERROR_LOCK_VIOLATION, ERROR_BUSY},
                    Translation{"ENOTCONN", ERROR_GEN_FAILURE, ERROR_GEN_FAILURE},
                    Translation{"ENODEV", kNoSuchDevice, ERROR_GEN_FAILURE}),
    [](const auto& row) { return std::string(row.param.errnoName); });

// The volume goes as a disk pulled out does: after the given number of bytes every call fails,
// also on handles opened before, until the rule is taken away.
TEST_F(FaultLayerTest, AfterTheVolumeIsGoneEveryCallFails) {
  WriteBytes(Plain(L"there-before.gdb"), Pattern(1000));
  const UniqueHandle before = Open(Faulty(L"there-before.gdb"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(before);
  ASSERT_TRUE(volume_->SetRules("gone-after-write 100000\n"));

  {
    const UniqueHandle file = Open(Faulty(L"last-written.gdb"), GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(file);
    const Writing writing = WriteAll(file.get(), Pattern(300000));
    EXPECT_EQ(writing.error, ERROR_NOT_READY);
    EXPECT_EQ(writing.written, 100000u);
  }
  EXPECT_FALSE(Open(Faulty(L"after.gdb"), GENERIC_WRITE, CREATE_NEW));
  EXPECT_EQ(::GetLastError(), ERROR_NOT_READY);
  EXPECT_EQ(ReadAll(before.get()).error, ERROR_NOT_READY);
  EXPECT_EQ(
      ErrorOf(::GetFileAttributesW(Faulty(L"there-before.gdb").c_str()) != INVALID_FILE_ATTRIBUTES),
      ERROR_NOT_READY);
  EXPECT_EQ(ErrorOf(::MoveFileExW(Faulty(L"there-before.gdb").c_str(), Faulty(L"moved.gdb").c_str(),
                                  MOVEFILE_REPLACE_EXISTING)),
            ERROR_NOT_READY);
  EXPECT_EQ(ErrorOf(::DeleteFileW(Faulty(L"there-before.gdb").c_str())), ERROR_NOT_READY);
  EXPECT_EQ(ReadBytes(Plain(L"last-written.gdb")), Pattern(100000));

  ASSERT_TRUE(volume_->ClearRules());
  EXPECT_EQ(ReadBytes(Faulty(L"there-before.gdb")), Pattern(1000));
}

// A read at the offset waits for as long as the rule stands: a test can act at that point of a
// copy, then let it go on. (Wine reads on after a short read within one ReadFile, so the call
// that crosses the offset waits too.)
TEST_F(FaultLayerTest, HeldReadsWaitUntilTheRuleIsTakenAway) {
  const std::string source = Pattern(1 << 20);
  WriteBytes(Plain(L"held.gdb"), source);
  ASSERT_TRUE(volume_->SetRules("hold-read held.gdb at 524288\n"));

  const UniqueHandle file = Open(Faulty(L"held.gdb"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(file);
  std::atomic<std::size_t> progress{0};
  std::atomic<bool> done{false};
  Reading reading;
  std::thread reader([&] {
    reading = ReadAll(file.get(), &progress);
    done = true;
  });
  EXPECT_TRUE(Eventually([&] { return progress == 524288; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(done);
  EXPECT_EQ(progress, 524288u);

  ASSERT_TRUE(volume_->ClearRules());
  reader.join();
  EXPECT_EQ(reading.error, ERROR_SUCCESS);
  EXPECT_EQ(reading.bytes, source);
}

TEST_F(FaultLayerTest, FreeSpaceIsWhatTheRuleSays) {
  constexpr ULONGLONG kFree = 100ULL * 65536;
  ASSERT_TRUE(volume_->SetRules("statfs-free " + std::to_string(kFree) + "\n"));
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  ASSERT_TRUE(::GetDiskFreeSpaceExW(volume_->Path().c_str(), &available, &total, &free));
  EXPECT_EQ(available.QuadPart, kFree);
  EXPECT_EQ(free.QuadPart, kFree);
}

TEST_F(FaultLayerTest, DelayedReadsTakeAtLeastTheirDelay) {
  WriteBytes(Plain(L"slow.gdb"), Pattern(1000));
  ASSERT_TRUE(volume_->SetRules("delay-read slow.gdb 100\n"));
  const UniqueHandle file = Open(Faulty(L"slow.gdb"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(file);
  std::string bytes(1000, '\0');
  DWORD read = 0;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(::ReadFile(file.get(), bytes.data(), 1000, &read, nullptr));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(bytes, Pattern(1000));
}

}  // namespace

}  // namespace kalvendo::test

#include "copy/SourceFile.h"

#include <gtest/gtest.h>

namespace kalvendo {
namespace {

constexpr FILETIME kWritten{0x12345678, 0x01c00000};
constexpr FILETIME kWrittenLater{0x12345679, 0x01c00000};

TEST(SourceFileTest, AStampTellsEveryChangeThatAWriterCannotSetBack) {
  // Each part of the stamp on its own, present or not, as NTFS (with a change journal), other
  // file systems and Wine (none) give them.
  const ContentStamp before{1000, kWritten, 500, 77};
  const struct {
    const char* what;
    ContentStamp after;
    bool same;
  } cases[] = {
      {"nothing moved", {1000, kWritten, 500, 77}, true},
      {"the size", {1001, kWritten, 500, 77}, false},
      {"the last-write time", {1000, kWrittenLater, 500, 77}, false},
      {"the change time, the last-write time set back", {1000, kWritten, 501, 77}, false},
      {"the journal's number", {1000, kWritten, 500, 78}, false},
      {"a change time no longer told", {1000, kWritten, std::nullopt, 77}, false},
      {"a journal number no longer told", {1000, kWritten, 500, std::nullopt}, false},
  };
  for (const auto& [what, after, same] : cases) {
    EXPECT_EQ(SameContent(before, after), same) << what;
  }
  // Where the file system tells neither, size and times decide alone.
  const ContentStamp bare{1000, kWritten, std::nullopt, std::nullopt};
  EXPECT_TRUE(SameContent(bare, bare));
  EXPECT_FALSE(SameContent(bare, {1000, kWritten, 500, std::nullopt}));
  EXPECT_FALSE(SameContent(bare, {1000, kWrittenLater, std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace kalvendo

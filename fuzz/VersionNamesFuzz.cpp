// The versions' names and their list, which lie in a folder that the user and other programs also
// write: any name against any destination, any list, and every name and list written and read
// back.
#include "FuzzInput.h"
#include "copy/VersionNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalvendo;
  fuzz::Numbers numbers(data, size);
  const CalendarTime time = fuzz::TimeOf(numbers);
  const auto texts = fuzz::TextsOf(numbers.Rest(), numbers.RestSize());
  const std::wstring& destination = texts[0];
  const std::wstring& name = texts.size() > 1 ? texts[1] : texts[0];

  // A version's name is one of its destination, and a name that is one tells the destination's
  // stem and extension apart from a time.
  KALVENDO_FUZZ_EXPECT(IsVersionName(VersionName(destination, time), destination));
  if (IsVersionName(name, destination)) {
    KALVENDO_FUZZ_EXPECT(name.size() == VersionName(destination, time).size());
  }

  // A list read back is what is written of it, and every name in it is a single folder entry.
  const std::string_view text(reinterpret_cast<const char*>(numbers.Rest()), numbers.RestSize());
  const std::vector<RecordedVersion> versions = ReadVersionList(text);
  KALVENDO_FUZZ_EXPECT(ReadVersionList(VersionListText(versions)) == versions);
  for (const RecordedVersion& version : versions) {
    KALVENDO_FUZZ_EXPECT(version.name.find_first_of(L"\\/:\r\n") == std::wstring::npos);
    KALVENDO_FUZZ_EXPECT(version.name != L"." && version.name != L"..");
  }
  return 0;
}

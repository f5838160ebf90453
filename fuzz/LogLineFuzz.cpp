// The run log's line, which PowerShell and Excel read as four tab-separated fields: any name and
// message keep it one line of four fields.
#include <algorithm>

#include "FuzzInput.h"
#include "unattended/LogLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalvendo;
  fuzz::Numbers numbers(data, size);
  const CalendarTime time = fuzz::TimeOf(numbers);
  auto texts = fuzz::TextsOf(numbers.Rest(), numbers.RestSize());
  texts.resize(std::max<std::size_t>(texts.size(), 3));
  const std::wstring line = LogLine(time, texts[0], texts[1], texts[2]);
  KALVENDO_FUZZ_EXPECT(std::count(line.begin(), line.end(), L'\t') == 3);
  KALVENDO_FUZZ_EXPECT(line.find_first_of(L"\r\n") == std::wstring::npos);
  KALVENDO_FUZZ_EXPECT(line.size() == 19 + 3 + texts[0].size() + texts[1].size() + texts[2].size());
  return 0;
}

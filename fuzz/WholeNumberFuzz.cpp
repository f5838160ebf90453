// The store's number rule: any stored text, and every number written back and read again.
#include "FuzzInput.h"
#include "settings/WholeNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalvendo;
  const std::wstring text = fuzz::UnitsOf(data, size);
  if (const auto number = ParseWholeNumber(text)) {
    KALVENDO_FUZZ_EXPECT(ParseWholeNumber(NumberText(*number)) == number);
  }
  const auto number = fuzz::Numbers(data, size).Next<std::int32_t>();
  KALVENDO_FUZZ_EXPECT(ParseWholeNumber(NumberText(number)) == number);
  return 0;
}

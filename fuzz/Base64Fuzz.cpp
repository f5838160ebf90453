// Base64 both ways: any bytes encoded and decoded again, and any text decoded and encoded again.
#include <algorithm>
#include <span>

#include "FuzzInput.h"
#include "lock/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalvendo;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto decoded = DecodeBase64(EncodeBase64(bytes));
  KALVENDO_FUZZ_EXPECT(decoded &&
                       std::equal(decoded->begin(), decoded->end(), bytes.begin(), bytes.end()));
  const std::wstring text = fuzz::UnitsOf(data, size);
  if (const auto read = DecodeBase64(text)) KALVENDO_FUZZ_EXPECT(EncodeBase64(*read) == text);
  return 0;
}

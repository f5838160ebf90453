// The window's stored position texts ("NormPos", "MinMaxPos"): any text, and every four numbers
// written and read back.
#include <array>

#include "FuzzInput.h"
#include "ui/PlacementText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalvendo;
  fuzz::Numbers numbers(data, size);
  std::array<int, 4> written{};
  for (int& number : written) number = numbers.Next<std::int32_t>();
  const std::array<int, 4> defaults{7, -7, 0, 1};
  KALVENDO_FUZZ_EXPECT(ParsePositions(PositionsText(written), defaults) == written);
  // Any text gives four numbers, each the one written at its place or its default.
  const std::wstring text = fuzz::UnitsOf(data, size);
  const std::array<int, 4> read = ParsePositions(text, defaults);
  if (text.find_first_not_of(L", ") == std::wstring::npos) KALVENDO_FUZZ_EXPECT(read == defaults);
  return 0;
}

// The path fields' rule: any stored path shown in its field and read back as the bare path that a
// copy is given.
#include <algorithm>

#include "FuzzInput.h"
#include "win/PathWords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalvendo;
  const std::wstring path = fuzz::UnitsOf(data, size);
  const std::wstring shown = ShownPathText(path);
  const std::wstring bare = FirstWord(shown);
  // The bare path holds no quote, and a path without one is read back as it is.
  KALVENDO_FUZZ_EXPECT(bare.find(L'"') == std::wstring::npos);
  if (path.find(L'"') == std::wstring::npos) KALVENDO_FUZZ_EXPECT(bare == path);
  // A path that a field takes is read back as the path without its quotes, never as a part of it.
  if (ReadsBackWhole(path)) {
    std::wstring unquoted = path;
    std::erase(unquoted, L'"');
    KALVENDO_FUZZ_EXPECT(bare == unquoted);
  }
  return 0;
}

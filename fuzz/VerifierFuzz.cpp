// The stored password verifier, "$pbkdf2-sha256$i=...$salt$digest", from any text of the store.
#include "FuzzInput.h"
#include "lock/VerifierText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalvendo;
  const std::wstring line = fuzz::UnitsOf(data, size);
  if (const auto parts = ReadVerifierText(line)) {
    KALVENDO_FUZZ_EXPECT(parts->iterations >= kVerifierIterations);
    KALVENDO_FUZZ_EXPECT(parts->iterations <= kMostVerifierIterations);
    KALVENDO_FUZZ_EXPECT(!parts->salt.empty() && parts->digest.size() == 32);
    // Only the very line that would be written is read.
    KALVENDO_FUZZ_EXPECT(VerifierText(*parts) == line);
  }
  return 0;
}

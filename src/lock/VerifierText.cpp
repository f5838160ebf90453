#include "lock/VerifierText.h"

#include "lock/Base64.h"
#include "lock/Pbkdf2.h"

namespace kalvendo {

namespace {

constexpr std::wstring_view kTag = L"pbkdf2-sha256";
constexpr std::wstring_view kIterationsPrefix = L"i=";
constexpr std::size_t kMostIterationDigits = 7;

std::vector<std::wstring_view> SplitAtDollars(std::wstring_view line) {
  std::vector<std::wstring_view> fields;
  for (;;) {
    const auto at = line.find(L'$');
    fields.push_back(line.substr(0, at));
    if (at == std::wstring_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

// "i=" and a count in plain decimal digits, as VerifierText writes it.
std::optional<std::uint64_t> ReadIterations(std::wstring_view field) {
  if (!field.starts_with(kIterationsPrefix)) return std::nullopt;
  field.remove_prefix(kIterationsPrefix.size());
  if (field.empty() || field.size() > kMostIterationDigits || field.front() == L'0') {
    return std::nullopt;
  }
  std::uint64_t count = 0;
  for (const auto c : field) {
    if (c < L'0' || c > L'9') return std::nullopt;
    count = count * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  if (count < kVerifierIterations || count > kMostVerifierIterations) return std::nullopt;
  return count;
}

}  // namespace

std::wstring VerifierText(const VerifierParts& parts) {
  return L"$" + std::wstring(kTag) + L"$" + std::wstring(kIterationsPrefix) +
         std::to_wstring(parts.iterations) + L"$" + EncodeBase64(parts.salt) + L"$" +
         EncodeBase64(parts.digest);
}

std::optional<VerifierParts> ReadVerifierText(std::wstring_view line) {
  const auto fields = SplitAtDollars(line);
  if (fields.size() != 5 || !fields[0].empty() || fields[1] != kTag) return std::nullopt;
  const auto iterations = ReadIterations(fields[2]);
  auto salt = DecodeBase64(fields[3]);
  auto digest = DecodeBase64(fields[4]);
  if (!iterations || !salt || salt->empty() || !digest || digest->size() != kPbkdf2DigestSize) {
    return std::nullopt;
  }
  return VerifierParts{*iterations, std::move(*salt), std::move(*digest)};
}

}  // namespace kalvendo

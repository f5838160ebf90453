// The temporary and backup names the cleanup reads in a folder that other computers and programs
// also write: any name against any computer's label, and every name written and read back.
#include "FuzzInput.h"
#include "copy/CopyNames.h"

namespace {

using namespace kalvendo;

// The name that the program would have written for what was read.
std::wstring NameOf(const CopyName& read) {
  return read.IsBackup() ? BackupName(read.maker, read.number, read.destinationName)
                         : TemporaryName(read.maker, read.number);
}

bool IsLabelCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'-' || c == L'_';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Numbers numbers(data, size);
  CopyMaker maker;
  maker.processId = numbers.Next<std::uint32_t>();
  maker.started = numbers.Next<std::uint64_t>();
  const auto number = numbers.Next<std::uint32_t>();
  const auto texts = fuzz::TextsOf(numbers.Rest(), numbers.RestSize());

  // A name read is one this program writes, the computer's part aside (whose letter case may
  // differ): nothing else passes for the program's own file.
  const std::wstring& name = texts[0];
  const std::wstring computer = texts.size() > 1 ? texts[1] : L"HOST";
  if (const auto read = ReadCopyName(name, computer)) {
    CopyName asWritten = *read;
    asWritten.maker.computer =
        name.substr(std::wstring_view(L"~kalvendo-").size(), computer.size());
    KALVENDO_FUZZ_EXPECT(NameOf(asWritten) == name);
  }

  // Every host name makes a label that is safe in a file name, and the names written with it are
  // read back whole by that label and by no other.
  maker.computer = ComputerLabel(computer);
  KALVENDO_FUZZ_EXPECT(!maker.computer.empty() || computer.empty());
  KALVENDO_FUZZ_EXPECT(maker.computer.size() <= 64);
  for (const wchar_t c : maker.computer) KALVENDO_FUZZ_EXPECT(IsLabelCharacter(c));
  const std::wstring destination = texts.size() > 2 && !texts[2].empty() ? texts[2] : L"baza.gdb";
  for (const CopyName& written :
       {CopyName{maker, number, L""}, CopyName{maker, number, destination}}) {
    if (maker.computer.empty()) break;
    const auto read = ReadCopyName(NameOf(written), maker.computer);
    KALVENDO_FUZZ_EXPECT(read && read->maker.processId == maker.processId &&
                         read->maker.started == maker.started && read->number == number &&
                         read->destinationName == written.destinationName);
    const std::wstring other = ComputerLabel(name);
    if (!other.empty() && other.size() != maker.computer.size()) {
      KALVENDO_FUZZ_EXPECT(!ReadCopyName(NameOf(written), other));
    }
  }
  return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "win/CalendarTime.h"

namespace kalvendo::fuzz {

// A fuzz input read as the program's texts are on Windows: UTF-16 code units, little-endian, each
// in a wchar_t (32 bits here, 16 on Windows: no unit above 0xFFFF is made). An odd last byte is
// left out.
inline std::wstring UnitsOf(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  text.reserve(size / 2);
  for (std::size_t at = 0; at + 1 < size; at += 2) {
    text.push_back(static_cast<wchar_t>(data[at] | (data[at + 1] << 8)));
  }
  return text;
}

// The input's texts, cut at each NUL unit (which no argument, name or stored text holds).
inline std::vector<std::wstring> TextsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::wstring> texts(1);
  for (const wchar_t unit : UnitsOf(data, size)) {
    if (unit == L'\0') {
      texts.emplace_back();
    } else {
      texts.back().push_back(unit);
    }
  }
  return texts;
}

// Reads numbers off the front of the input's bytes, zero once they run out.
class Numbers {
 public:
  Numbers(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename T>
  T Next() {
    T value = 0;
    for (std::size_t byte = 0; byte < sizeof(T); ++byte) {
      const std::uint8_t next = at_ < size_ ? data_[at_++] : 0;
      value = static_cast<T>(value | static_cast<T>(static_cast<T>(next) << (8 * byte)));
    }
    return value;
  }

  // What is left after the numbers taken.
  const std::uint8_t* Rest() const { return data_ + at_; }
  std::size_t RestSize() const { return size_ - at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A moment whose every field has as many digits as the program writes of it, taken off the front
// of the input.
inline CalendarTime TimeOf(Numbers& numbers) {
  return {numbers.Next<std::uint16_t>() % 10000u, numbers.Next<std::uint8_t>() % 100u,
          numbers.Next<std::uint8_t>() % 100u,    numbers.Next<std::uint8_t>() % 100u,
          numbers.Next<std::uint8_t>() % 100u,    numbers.Next<std::uint8_t>() % 100u};
}

// A broken promise: says which and ends the run, so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

#define KALVENDO_FUZZ_EXPECT(condition) \
  ((condition) ? static_cast<void>(0) : ::kalvendo::fuzz::Broken(#condition))

}  // namespace kalvendo::fuzz

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kalvendo {

// What a file's bytes come to: a 128-bit hash of them, equal for equal bytes and, but for a
// chance of about one in 2^128, different for any others.
struct Digest {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  friend bool operator==(const Digest&, const Digest&) = default;
};

// Digests bytes as they come, in as many pieces as they come: xxHash's XXH3-128, fast enough
// beside the disk (the README's benchmarks) that a copy digests what it reads on the way through.
class ContentDigest {
 public:
  ContentDigest();
  ~ContentDigest();
  ContentDigest(const ContentDigest&) = delete;
  ContentDigest& operator=(const ContentDigest&) = delete;

  void Add(const void* bytes, std::size_t size);
  // The digest of every byte added so far.
  Digest Result() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kalvendo

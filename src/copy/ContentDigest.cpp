/*
 * Streams bytes into one XXH3-128 state, kept behind a pointer so that xxHash stays out of the
 * header.
 */
#include "copy/ContentDigest.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kalvendo {

struct ContentDigest::State {
  XXH3_state_t xxh3;
};

ContentDigest::ContentDigest() : state_(std::make_unique<State>()) {
  XXH3_128bits_reset(&state_->xxh3);
}

ContentDigest::~ContentDigest() = default;

void ContentDigest::Add(const void* bytes, std::size_t size) {
  XXH3_128bits_update(&state_->xxh3, bytes, size);
}

// Reading the digest leaves the state unchanged, so more bytes may follow.
Digest ContentDigest::Result() const {
  const XXH128_hash_t hash = XXH3_128bits_digest(&state_->xxh3);
  return {hash.low64, hash.high64};
}

}  // namespace kalvendo

// SHA-256 based identities through Nettle.
#include "core/model/digest.h"

// The readers take a digest of a short key text for every response, so the hashing state
// lives on the stack and nothing is allocated. Nettle rather than OpenSSL's libcrypto: the
// same hash with the same processor-accelerated block function (chosen at run time), from a
// small library, where libcrypto's 21,000 relocations were the largest share of the dynamic
// loader's work at every start of `brimwell status`, for the one function used of it.
#include <nettle/sha2.h>

namespace brimwell {

uint64_t digest(std::string_view text) {
  uint8_t hash[SHA256_DIGEST_SIZE];
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  sha256_digest(&context, sizeof hash, hash);
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | hash[i];
  return value;
}

}  // namespace brimwell

// SHA-256 based identities through OpenSSL.
#include "core/model/digest.h"

// The readers take a digest of a short key text for every response. OpenSSL's EVP interface
// allocates and frees its hashing state on every initialisation (and the one-shot SHA256()
// also looks the algorithm up each time), which costs more than hashing the key itself. The
// plain SHA-256 functions keep the state on the stack, allocate nothing and run the same
// processor-accelerated block function; OpenSSL 3 keeps them but marks them deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace brimwell {

uint64_t digest(std::string_view text) {
  unsigned char hash[SHA256_DIGEST_LENGTH];
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, text.data(), text.size());
  SHA256_Final(hash, &context);
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | hash[i];
  return value;
}

}  // namespace brimwell

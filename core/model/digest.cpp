// SHA-256 based identities through OpenSSL.
#include "core/model/digest.h"

#include <openssl/sha.h>

namespace brimwell {

uint64_t digest(std::string_view text) {
  unsigned char hash[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), hash);
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | hash[i];
  return value;
}

}  // namespace brimwell

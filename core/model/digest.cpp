// SHA-256 based identities through OpenSSL.
#include "core/model/digest.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace brimwell {
namespace {

// OpenSSL's one-shot SHA256() looks the algorithm up and allocates a context on every call,
// which costs more than hashing a short key. Fetch the algorithm once and keep one context
// per thread.
const EVP_MD* sha256() {
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

uint64_t digest(std::string_view text) {
  thread_local const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  unsigned char hash[SHA256_DIGEST_LENGTH];
  const EVP_MD* md = sha256();
  if (md == nullptr || !context || EVP_DigestInit_ex2(context.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), hash, nullptr) != 1) {
    // Only an OpenSSL without SHA-256 gets here; the one-shot form still answers the same.
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), hash);
  }
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | hash[i];
  return value;
}

}  // namespace brimwell

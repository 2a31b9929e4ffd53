/*
 * Makes throwaway keys with OpenSSL, writes their public halves as PEM and signs test data.
 * Failures come back as empty strings, so callers check Valid() or the result.
 */
#include "update/test_keys.h"

#include <openssl/pem.h>

namespace pointrix::test {

TestSigningKey::TestSigningKey() {
    key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
}

TestSigningKey::~TestSigningKey() {
    EVP_PKEY_free(key_);
}

namespace {
std::string PublicPemOf(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr) {
        return {};
    }
    std::string pem;
    // A null key, left by a failed generation, gives an empty string.
    if (key != nullptr && PEM_write_bio_PUBKEY(bio, key) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // The bytes belong to the BIO, so they are copied before it is freed.
        pem.assign(data, static_cast<std::size_t>(size));
    }
    BIO_free(bio);
    return pem;
}
}  // namespace

std::string TestSigningKey::PublicPem() const {
    return PublicPemOf(key_);
}

std::string OtherKindPublicPem() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    std::string pem = PublicPemOf(key);
    EVP_PKEY_free(key);
    return pem;
}

std::string TestSigningKey::Sign(const std::string& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // An Ed25519 signature is 64 bytes long.
    std::string signature(64, '\0');
    std::size_t size = signature.size();
    const bool ok =
        ctx != nullptr && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_) == 1 &&
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        return {};
    }
    signature.resize(size);
    return signature;
}

}  // namespace pointrix::test

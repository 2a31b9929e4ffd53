#include "update/signature_check.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/file_read.h"

namespace pointrix::update {

namespace {

constexpr std::size_t kSignatureSize = 64;
// Installers are a few megabytes; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxSignedFileSize = 1024ull * 1024 * 1024;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::uintmax_t limit) {
    FileReadResult read = ReadFileCapped(path, static_cast<std::size_t>(limit));
    if (!read.ok()) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace

std::optional<PublisherKey> LoadPublisherKey(const std::filesystem::path& pemFile) {
    const auto pem = ReadWhole(pemFile, std::uintmax_t{64} * 1024);
    if (!pem) {
        return std::nullopt;
    }
    const std::unique_ptr<BIO, BioFree> bio(
        BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
    if (!bio) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_PKEY, PkeyFree> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        return std::nullopt;
    }
    PublisherKey raw{};
    std::size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &length) != 1 || length != raw.size()) {
        return std::nullopt;
    }
    return raw;
}

bool VerifySignature(const std::string& data, const std::string& signature,
                     const PublisherKey& key) {
    if (signature.size() != kSignatureSize) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx) {
        return false;
    }
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

bool VerifyFileSignature(const std::filesystem::path& file,
                         const std::filesystem::path& signatureFile, const PublisherKey& key) {
    const auto signature = ReadWhole(signatureFile, kSignatureSize);
    if (!signature) {
        return false;
    }
    const auto data = ReadWhole(file, kMaxSignedFileSize);
    return data && VerifySignature(*data, *signature, key);
}

std::filesystem::path SignaturePathFor(const std::filesystem::path& file) {
    std::filesystem::path sig = file;
    sig += ".sig";
    return sig;
}

}  // namespace pointrix::update

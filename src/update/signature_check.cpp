/*
 * Checks detached Ed25519 signatures with a libcrypto that is loaded at run time. LoadPublisherKey
 * reduces a PEM file to the raw key, and VerifyFileSignature reads the signature and the file and
 * passes both to VerifySignature. Failures end as an empty result or false, so a caller cannot
 * tell a bad signature from an unreadable file or a library that did not load. Library calls go
 * through Crypto(), and CryptoLoaded has to be asked before the first of them.
 */
#include "update/signature_check.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/file_read.h"
#include "platform/library_functions.h"
#include "platform/trace.h"

namespace pointrix::update {

namespace {

// libcrypto, opened on the first check so that commands which check nothing start without it.
#define POINTRIX_CRYPTO_FUNCTIONS(X)                            \
    X(BIO_free, BIO_free)                                       \
    X(BIO_new_mem_buf, BIO_new_mem_buf)                         \
    X(EVP_DigestVerify, EVP_DigestVerify)                       \
    X(EVP_DigestVerifyInit, EVP_DigestVerifyInit)               \
    X(EVP_MD_CTX_free, EVP_MD_CTX_free)                         \
    X(EVP_MD_CTX_new, EVP_MD_CTX_new)                           \
    X(EVP_PKEY_free, EVP_PKEY_free)                             \
    X(EVP_PKEY_get_raw_public_key, EVP_PKEY_get_raw_public_key) \
    X(EVP_PKEY_get_id, EVP_PKEY_get_id)                         \
    X(EVP_PKEY_new_raw_public_key, EVP_PKEY_new_raw_public_key) \
    X(PEM_read_bio_PUBKEY, PEM_read_bio_PUBKEY)

// Crypto() offers the functions of the list above, so a further libcrypto call needs an entry
// there first.
POINTRIX_LIBRARY_FUNCTIONS(CryptoFunctions, POINTRIX_CRYPTO_FUNCTIONS);

const CryptoFunctions& Crypto() {
    // The static is initialised once, even with several threads, so a failed load is remembered
    // and not tried again while the process runs.
    static const CryptoFunctions functions =
        CryptoFunctions::Load("libcrypto.so.3", "the cryptography library", LoadFailure::kTraced);
    return functions;
}

// Nothing verifies without the library: every check then fails.
bool CryptoLoaded() {
    return Crypto().error.empty();
}

constexpr std::size_t kSignatureSize = 64;
// Installers are a few megabytes; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxSignedFileSize = 1024ull * 1024 * 1024;

// These deleters also call into the loaded library. unique_ptr skips them for null, so a handle
// that was never made causes no call.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { Crypto().EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { Crypto().EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { Crypto().BIO_free(bio); }
};

std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::uintmax_t limit) {
    FileReadResult read = ReadFileCapped(path, static_cast<std::size_t>(limit));
    if (!read.ok()) {
        return std::nullopt;
    }
    // The move is spelled out because bytes is a member of a local, which a return statement would
    // otherwise copy.
    return std::move(read.bytes);
}

}  // namespace

std::optional<PublisherKey> LoadPublisherKey(const std::filesystem::path& pemFile) {
    // The cap of 64 KiB is far above the size of a PEM public key and keeps the length within the
    // int that BIO_new_mem_buf takes.
    const auto pem = ReadWhole(pemFile, std::uintmax_t{64} * 1024);
    if (!pem || !CryptoLoaded()) {
        return std::nullopt;
    }
    // The BIO reads pem's memory in place, so pem must outlive it; being declared earlier, it is
    // destroyed later.
    const std::unique_ptr<BIO, BioFree> bio(
        Crypto().BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
    if (!bio) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_PKEY, PkeyFree> key(
        Crypto().PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || Crypto().EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        return std::nullopt;
    }
    PublisherKey raw{};
    // Goes in as the room available and comes back as the number of bytes written, hence the
    // second comparison.
    std::size_t length = raw.size();
    if (Crypto().EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &length) != 1 ||
        length != raw.size()) {
        return std::nullopt;
    }
    return raw;
}

bool VerifySignature(const std::string& data, const std::string& signature,
                     const PublisherKey& key) {
    // The size is tested first, so a signature of the wrong length is refused without loading the
    // library.
    if (signature.size() != kSignatureSize || !CryptoLoaded()) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
        Crypto().EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(Crypto().EVP_MD_CTX_new());
    if (!pkey || !ctx) {
        return false;
    }
    // No digest is named because Ed25519 does its own hashing. It also has no piecewise update in
    // this interface, which is why the data has to be in memory as a whole.
    if (Crypto().EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        return false;
    }
    // Compared with 1 because a mismatch gives 0 and an error may give a negative value, which
    // would count as true on its own.
    return Crypto().EVP_DigestVerify(
               ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
               signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
               data.size()) == 1;
}

bool VerifyFileSignature(const std::filesystem::path& file,
                         const std::filesystem::path& signatureFile, const PublisherKey& key) {
    // Read before the file itself, so a missing signature costs no read of a large installer.
    const auto signature = ReadWhole(signatureFile, kSignatureSize);
    if (!signature) {
        return false;
    }
    const auto data = ReadWhole(file, kMaxSignedFileSize);
    return data && VerifySignature(*data, *signature, key);
}

std::filesystem::path SignaturePathFor(const std::filesystem::path& file) {
    std::filesystem::path sig = file;
    // Appends to the name and keeps its extension: "a.exe" becomes "a.exe.sig", where the /
    // operator would make a path below it.
    sig += ".sig";
    return sig;
}

}  // namespace pointrix::update

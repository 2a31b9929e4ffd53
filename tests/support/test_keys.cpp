/*
 * Makes throwaway key material with OpenSSL: Ed25519 keys and signatures, a P-256 public key and a
 * self-signed TLS certificate. PEM text is written to memory BIOs and copied into strings before
 * those are freed. Failure shows as empty strings or, for the signing key, as a null key_.
 */
#include "support/test_keys.h"

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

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
    // A null key gives an empty text, so callers can pass a key generation result unchecked.
    if (key != nullptr && PEM_write_bio_PUBKEY(bio, key) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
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
    // An Ed25519 signature is 64 bytes. size goes in as the room available and comes back as the
    // length written.
    std::string signature(64, '\0');
    std::size_t size = signature.size();
    // No digest is named because Ed25519 does its own hashing; it also needs the one-shot
    // EVP_DigestSign rather than separate updates.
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

namespace {

bool AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject, as it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    const bool ok = ext != nullptr && X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed in either case.
    X509_EXTENSION_free(ext);
    return ok;
}

std::string PemOf(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

TlsIdentity MakeTlsIdentity(const std::string& subjectAltName) {
    TlsIdentity identity;
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = X509_new();
    BIO* certBio = BIO_new(BIO_s_mem());
    BIO* keyBio = BIO_new(BIO_s_mem());
    X509_NAME* name = cert != nullptr ? X509_get_subject_name(cert) : nullptr;
    // The chain stops at the first failure. Version value 2 means X.509 v3, which extensions
    // require. Signing comes after every field and extension is set, because the signature covers
    // them, and before the PEM is written.
    const bool ok =
        key != nullptr && cert != nullptr && certBio != nullptr && keyBio != nullptr &&
        name != nullptr && X509_set_version(cert, 2) == 1 &&
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr &&
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400) != nullptr &&
        X509_set_pubkey(cert, key) == 1 &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("pointrix test"), -1, -1,
                                   0) == 1 &&
        X509_set_issuer_name(cert, name) == 1 &&
        AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
        AddExtension(cert, NID_subject_alt_name, subjectAltName) &&
        X509_sign(cert, key, EVP_sha256()) > 0 && PEM_write_bio_X509(certBio, cert) == 1 &&
        PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Both texts are filled or neither: if writing the key fails, the certificate already in its
    // BIO is not handed out.
    if (ok) {
        identity.certificatePem = PemOf(certBio);
        identity.keyPem = PemOf(keyBio);
    }
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return identity;
}

}  // namespace pointrix::test

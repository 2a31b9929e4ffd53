#pragma once

#include <string>

#include <openssl/evp.h>

namespace pointrix::test {

// An Ed25519 key pair made for one test.
class TestSigningKey {
  public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    bool Valid() const { return key_ != nullptr; }
    std::string PublicPem() const;                    // "-----BEGIN PUBLIC KEY-----" form
    std::string Sign(const std::string& data) const;  // 64 raw bytes, empty on failure

  private:
    EVP_PKEY* key_ = nullptr;
};

// A certificate and its private key, both PEM.
struct TlsIdentity {
    std::string certificatePem;
    std::string keyPem;
};

// A self-signed certificate for one subject alternative name ("IP:127.0.0.1",
// "DNS:name"), valid from an hour ago for a day. Empty texts on failure.
TlsIdentity MakeTlsIdentity(const std::string& subjectAltName);

// The PEM public key of a fresh P-256 key: a valid key that is not Ed25519.
std::string OtherKindPublicPem();

}  // namespace pointrix::test

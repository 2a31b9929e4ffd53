/*
 * Checks that a file passes only with an intact signature made by the publisher's Ed25519 key, and
 * that only such a key can be loaded. SetUp makes a new key pair, writes the public half to a file
 * and loads it back, so the tests verify with a key that went through the real loader. The last
 * test needs no fixture, as it loads the key that ships with the product.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/test_keys.h"
#include "support/test_paths.h"
#include "update/signature_check.h"

namespace pointrix::update {
namespace {

class SignatureTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(signer_.Valid());
        ASSERT_TRUE(test::WriteFile(dir_ / "publisher.pub", signer_.PublicPem()));
        auto key = LoadPublisherKey(dir_ / "publisher.pub");
        ASSERT_TRUE(key);
        key_ = *key;
    }

    test::TempDir dir_;
    test::TestSigningKey signer_;
    PublisherKey key_{};
};

TEST_F(SignatureTest, GoodBadAndMissingSignatures) {
    // More than 64 KiB, so a reader with a buffer of that size or less needs several rounds.
    const std::string installer = "#!/bin/sh\necho installing\n" + std::string(70000, 'i');
    const auto file = dir_ / "Mouse-Setup-2.0.0.exe";
    ASSERT_TRUE(test::WriteFile(file, installer));
    const auto sig = SignaturePathFor(file);
    // The ending is added to the full name; ".exe" is not replaced.
    EXPECT_EQ(sig.filename(), "Mouse-Setup-2.0.0.exe.sig");

    ASSERT_TRUE(test::WriteFile(sig, signer_.Sign(installer)));
    EXPECT_TRUE(VerifyFileSignature(file, sig, key_));

    std::string tampered = installer;
    // Index 30 lies behind the 26 bytes of script, so one "i" becomes "h" and the length stays the
    // same.
    tampered[30] ^= 1;
    ASSERT_TRUE(test::WriteFile(dir_ / "tampered.exe", tampered));
    EXPECT_FALSE(VerifyFileSignature(dir_ / "tampered.exe", sig, key_));

    std::string badSig = signer_.Sign(installer);
    badSig[5] ^= 0x10;
    ASSERT_TRUE(test::WriteFile(dir_ / "bad.sig", badSig));
    EXPECT_FALSE(VerifyFileSignature(file, dir_ / "bad.sig", key_));

    // A well-formed signature over the right data, but by another key.
    const test::TestSigningKey stranger;
    ASSERT_TRUE(test::WriteFile(dir_ / "stranger.sig", stranger.Sign(installer)));
    EXPECT_FALSE(VerifyFileSignature(file, dir_ / "stranger.sig", key_));

    // One byte too many must be refused, not trimmed away.
    ASSERT_TRUE(test::WriteFile(dir_ / "long.sig", signer_.Sign(installer) + "\n"));
    EXPECT_FALSE(VerifyFileSignature(file, dir_ / "long.sig", key_));
    ASSERT_TRUE(test::WriteFile(dir_ / "empty.sig", ""));
    EXPECT_FALSE(VerifyFileSignature(file, dir_ / "empty.sig", key_));
    EXPECT_FALSE(VerifyFileSignature(file, dir_ / "missing.sig", key_));
    EXPECT_FALSE(VerifyFileSignature(dir_ / "missing.exe", sig, key_));
}

TEST_F(SignatureTest, OnlyEd25519PublicKeysLoad) {
    EXPECT_FALSE(LoadPublisherKey(dir_ / "missing.pub"));
    ASSERT_TRUE(test::WriteFile(dir_ / "garbage.pub", "-----BEGIN PUBLIC KEY-----\nAAAA\n"));
    EXPECT_FALSE(LoadPublisherKey(dir_ / "garbage.pub"));
    // Right format, wrong kind of key.
    ASSERT_TRUE(test::WriteFile(dir_ / "ec.pub", test::OtherKindPublicPem()));
    // Makes sure the header is the usual one, so the refusal below is due to the kind of key.
    ASSERT_NE(test::ReadFile(dir_ / "ec.pub").find("BEGIN PUBLIC KEY"), std::string::npos);
    EXPECT_FALSE(LoadPublisherKey(dir_ / "ec.pub"));
}

TEST(PublisherKey, TheShippedKeyLoads) {
    EXPECT_TRUE(LoadPublisherKey(test::ProductDataDir() / "update" / "publisher.pub"));
}

}  // namespace
}  // namespace pointrix::update

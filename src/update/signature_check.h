#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pointrix::update {

using PublisherKey = std::array<std::uint8_t, 32>;  // raw Ed25519 public key

// The publisher key of a PEM file ("-----BEGIN PUBLIC KEY-----", an Ed25519 key); empty when
// the file is missing, unreadable or holds another kind of key.
std::optional<PublisherKey> LoadPublisherKey(const std::filesystem::path& pemFile);

// True when signature (64 raw bytes) is a valid Ed25519 signature of data by key.
bool VerifySignature(const std::string& data, const std::string& signature,
                     const PublisherKey& key);

// True when signatureFile holds a valid detached signature of file by key.
bool VerifyFileSignature(const std::filesystem::path& file,
                         const std::filesystem::path& signatureFile, const PublisherKey& key);

// The detached signature that travels beside a file: "<file name>.sig".
std::filesystem::path SignaturePathFor(const std::filesystem::path& file);

}  // namespace pointrix::update

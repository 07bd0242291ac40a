#pragma once

#include <filesystem>

// A self-signed certificate for 127.0.0.1 and its private key (P-256), written as PEM files into
// `folder` as certificate.pem and key.pem, made afresh with OpenSSL for each test that needs
// one. Throws when OpenSSL fails.
struct TestCertificate {
  explicit TestCertificate(const std::filesystem::path& folder);

  std::filesystem::path certificate;
  std::filesystem::path key;
};

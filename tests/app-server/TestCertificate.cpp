/*
 * Generates a P-256 key, builds an X.509 certificate around it that the same key signs, and writes
 * both as PEM. OpenSSL objects sit in owning pointers, so a failed check, which throws, frees what
 * was already made.
 */
#include "TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The free function is a template argument, so the deleter has no state and a pointer is built
// from the raw OpenSSL object alone.
template <class T, void (*Free)(T*)>
struct Freed {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freed<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freed<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freed<X509_EXTENSION, X509_EXTENSION_free>>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void writePem(const std::filesystem::path& file, const std::function<int(FILE*)>& write) {
  FILE* out = std::fopen(file.c_str(), "w");
  check(out != nullptr, "cannot write a PEM file");
  const int written = write(out);
  // Closed before the result is checked, so that a failed write does not leak the file.
  std::fclose(out);
  check(written == 1, "cannot write a PEM file");
}

}  // namespace

TestCertificate::TestCertificate(const std::filesystem::path& folder)
    : certificate(folder / "certificate.pem"), key(folder / "key.pem") {
  Key pair(EVP_EC_gen("P-256"));
  check(pair != nullptr, "no key");
  Certificate x509(X509_new());
  check(x509 != nullptr, "no certificate");
  // Versions count from zero: 2 means X.509 v3, which extensions need.
  X509_set_version(x509.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
  // Starting an hour back tolerates a small difference between clocks.
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
  X509_set_pubkey(x509.get(), pair.get());
  X509_NAME* name = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, so a client that trusts this certificate needs no other
  // to verify it.
  X509_set_issuer_name(x509.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, x509.get(), x509.get(), nullptr, nullptr, 0);
  Extension names(X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1"));
  check(names != nullptr && X509_add_ext(x509.get(), names.get(), -1) == 1, "no address");
  // Signed last, as the signature covers the fields above. X509_sign returns the signature's
  // length, so success is above 0.
  check(X509_sign(x509.get(), pair.get(), EVP_sha256()) > 0, "cannot sign");
  writePem(certificate, [&](FILE* out) { return PEM_write_X509(out, x509.get()); });
  writePem(key, [&](FILE* out) {
    return PEM_write_PrivateKey(out, pair.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}

// HTTPS keeps libcurl's certificate checks: a service whose certificate no authority
// signed gets no request, only an error.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>

#include "LocalHttpServer.h"
#include "platform/curl/CurlTransport.h"

namespace corvanta::curl {
namespace {

using namespace std::chrono_literals;

// A self-signed certificate for 127.0.0.1, made in memory.
struct SelfSigned {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    SelfSigned() {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

TEST(CurlHttps, RefusesAServiceWithAnUntrustedCertificate) {
    SelfSigned identity;
    ASSERT_NE(identity.key, nullptr);
    test::LocalServer<httplib::SSLServer> server(identity.certificate, identity.key);
    ASSERT_TRUE(server.routes().is_valid());
    server.routes().Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ok":true})", "application/json");
    });
    std::string base = server.start("https");
    ASSERT_FALSE(base.empty());

    CurlTransport transport(base);
    std::optional<network_kit::HttpResponse> answer;
    network_kit::HttpRequest health;
    health.path = "/v1/health";
    transport.send(health, [&](const network_kit::HttpResponse& r) { answer = r; });
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        transport.poll();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 0);
    EXPECT_NE(answer->error.find("certificate"), std::string::npos) << answer->error;
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace corvanta::curl

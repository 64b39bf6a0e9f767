/*
 * Checks the signing helpers against fixed vectors, then against the openssl tool, and last
 * against the tracking service. HmacSha256Hex gives the digest in hex and RequestSignature the
 * same digest in shortened Base64, KeyIdentifier names the secret by its MD5, and
 * AuthorizationValue joins scheme, identifier and signature. The openssl test ties these together:
 * values made by the tool must equal the helpers' and be accepted by the server.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/net/RequestSigning.h"
#include "services/LocalServices.h"
#include "support/TempFolder.h"

namespace vc::net {
namespace {

// key is a std::string because one case builds it from 131 repeated bytes, against a SHA-256 block
// of 64.
struct HmacCase {
    std::string key;
    const char* text;
    const char* hex;
};

// RFC 4231 test cases 2 and 6 (a key longer than the hash's block), and an empty text.
TEST(RequestSigning, HmacMatchesPublishedVectors) {
    const HmacCase cases[] = {
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"key", "", "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0"},
    };
    for (const HmacCase& c : cases) EXPECT_EQ(HmacSha256Hex(c.key, c.text), c.hex) << c.text;
}

// A digest of 32 bytes becomes 44 Base64 characters, the last of them "=" because 32 divided by 3
// leaves 2 over. Dropping it loses no information and leaves 43.
TEST(RequestSigning, SignatureIsTheBase64OfTheHmacWithoutItsLastCharacter) {
    // The RFC's first vector in Base64 is "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=".
    EXPECT_EQ(RequestSignature("Jefe", "what do ya want for nothing?"), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM");
    EXPECT_EQ(RequestSignature(vc::test::kTestSecret, "https://example.test/v1/abtests/app").size(), 43u);
}

TEST(RequestSigning, KeyIdentifierIsTheMd5OfTheSecretInLowerCaseHex) {
    EXPECT_EQ(KeyIdentifier("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(KeyIdentifier(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(RequestSigning, AuthorizationValueIsSchemeKeyAndSignature) {
    const std::string url = "https://example.test/v1/abtests/com.example.app";
    const std::string value = AuthorizationValue("HMAC", vc::test::kTestSecret, url);
    // 4 for "HMAC", 32 for the MD5 in hex, 43 for the signature and two spaces make 81.
    EXPECT_EQ(value.size(), 81u);
    EXPECT_EQ(value,
              "HMAC " + KeyIdentifier(vc::test::kTestSecret) + " " + RequestSignature(vc::test::kTestSecret, url));
}

TEST(RequestSigning, SameSignatureNeedsEveryByteAndTheLength) {
    EXPECT_TRUE(SameSignature("abc", "abc"));
    EXPECT_TRUE(SameSignature("", ""));
    EXPECT_FALSE(SameSignature("abc", "abd"));
    // A matching prefix is not enough when the lengths differ.
    EXPECT_FALSE(SameSignature("abc", "ab"));
}

// The output of a shell command, or nothing when it failed.
std::optional<std::string> Output(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string text;
    // fgets takes up to 255 characters at a time, so a longer line arrives in pieces. Appending
    // stops at a zero byte, so this suits text output only.
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) text += chunk.data();
    // For a pipeline the shell normally reports the last command's status, so a caller also has to
    // check the size of what came out.
    if (::pclose(pipe) != 0) return std::nullopt;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The same values from OpenSSL's command-line tool, an implementation we did not write.
TEST(RequestSigning, OpensslComputesTheSameSignatureAndKeyIdentifier) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    const vc::test::TempFolder folder;
    const std::string secret = vc::test::kTestSecret;
    const std::string body =
        R"({"idfa":"","bundle_id":"com.example.app","session_id":"1","os":"Linux","build":"0.1.0",)"
        R"("metrics":[{"evt":"Complete","value":"level_3120","ts":"1766700000"}]})";
    const std::filesystem::path file = folder.path() / "body.json";
    vc::test::WriteFile(file, body);
    // The quotes keep a path with spaces together as one shell argument.
    const std::string quoted = "'" + file.string() + "'";

    // The binary digest stays inside the shell's pipe, as Output reads only text. -A puts the
    // Base64 on one line.
    const std::optional<std::string> base64 =
        Output("openssl dgst -sha256 -hmac " + secret + " -binary " + quoted + " | openssl base64 -A");
    ASSERT_TRUE(base64.has_value());
    ASSERT_EQ(base64->size(), 44u);
    EXPECT_EQ(base64->substr(0, 43), RequestSignature(secret, body));

    // -r prints the digest first and the file name after it, so the first 64 characters are the
    // hex.
    const std::optional<std::string> hex = Output("openssl dgst -sha256 -hmac " + secret + " -r " + quoted);
    ASSERT_TRUE(hex.has_value());
    EXPECT_EQ(hex->substr(0, 64), HmacSha256Hex(secret, body));

    // The MD5 covers every byte of the file, so it has to hold the secret alone, with no line
    // break added.
    const std::filesystem::path secretFile = folder.path() / "secret";
    vc::test::WriteFile(secretFile, secret);
    const std::optional<std::string> md5 = Output("openssl dgst -md5 -r '" + secretFile.string() + "'");
    ASSERT_TRUE(md5.has_value());
    EXPECT_EQ(md5->substr(0, 32), KeyIdentifier(secret));

    // The tracking service takes a body signed by OpenSSL's values alone.
    vc::test::LocalServices services;
    HttpClient client;
    HttpRequest request{HttpMethod::Post, services.Url("/v1/tracking"), {}, body};
    // The scheme is in lower case here, so acceptance also shows that the server does not insist
    // on capitals.
    request.headers = {{"Authorization", "hmac " + md5->substr(0, 32) + " " + base64->substr(0, 43)}};
    const HttpResult result = vc::test::Exchange(client, request);
    EXPECT_TRUE(result.Ok()) << result.errorText << " " << result.body;
}

}  // namespace
}  // namespace vc::net

/*
 * Exercises the asynchronous HTTP client against loopback servers: LocalServices plays the game's
 * services, and RedirectingServer adds redirects. Send takes a request, its answer or early
 * refusal waits inside the client, and Poll then runs the completion on the thread that calls it.
 * Tests about that order call Send and Poll themselves, while the others use Exchange to get one
 * finished HttpResult. Completions capture locals by reference, so those locals have to be alive
 * whenever Poll may run them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/net/JsonAnswer.h"
#include "services/LocalServices.h"
#include "services/TrackingStore.h"

namespace vc::net {
namespace {

using vc::test::Exchange;
using vc::test::LocalServices;
using vc::test::PollUntil;

// The metrics list has a single entry, so each accepted post stores one event.
const std::string kTrackingBody =
    R"({"idfa":"A-1","bundle_id":"com.example.app","session_id":"7","os":"Linux","build":"0.1.0",)"
    R"("metrics":[{"evt":"Start","value":"level_1-1","ts":"1766700000"}]})";

// Keeps a failing test short. Tests that sit out a timeout lower totalTimeout further, to 300 ms.
HttpClientSettings QuickSettings() {
    HttpClientSettings settings;
    settings.connectTimeout = std::chrono::milliseconds(2000);
    settings.totalTimeout = std::chrono::milliseconds(3000);
    return settings;
}

// Follows one request to its end: Pending counts it at once, Ready counts it when the answer is
// in, and after the completion Pending is back at 0.
TEST(HttpClient, CompletionRunsOnlyInPollOnTheCallingThread) {
    LocalServices services(vc::test::AtPlace("FR", "IDF"));
    HttpClient client;
    std::optional<HttpResult> result;
    std::thread::id ranOn;
    client.Send({HttpMethod::Get, services.Url("/v1/geolocation"), {}, {}}, [&](const HttpResult& r) {
        result = r;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(client.Pending(), 1u);
    // However long the answer has been there, nothing runs until the frame polls.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits on Ready and not on Poll, since Poll would run the completion and spoil the check
    // below. The deadline turns a lost answer into a failed expectation instead of an endless
    // loop.
    while (client.Ready() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.Ready(), 1u);
    EXPECT_FALSE(result.has_value());
    PollUntil(client, [&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(result->Ok()) << result->errorText;
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->contentType, "application/json");
    const JsonAnswer answer = ReadJsonAnswer(*result);
    ASSERT_TRUE(answer.Ok());
    EXPECT_EQ(answer.value["countryCode"], "FR");
    EXPECT_EQ(answer.value["region"], "IDF");
    EXPECT_EQ(client.Pending(), 0u);
    // Poll returns how many completions it ran, so 0 shows that the finished request is not
    // delivered twice.
    EXPECT_EQ(client.Poll(), 0u);
}

TEST(HttpClient, PostsABodyWithTheDefaultHeadersAndItsOwn) {
    LocalServices services;
    {
        HttpClient client;
        client.SetDefaultHeader("User-Agent", "default model");
        client.SetDefaultHeader("user-agent", "Pixel 7");  // replaces, whatever the letter case
        const HttpResult stored = Exchange(client, vc::test::SignedPost(services.Url("/v1/tracking"), kTrackingBody));
        EXPECT_TRUE(stored.Ok()) << stored.errorText << " " << stored.body;
        // A request's own header wins over the default of the same name.
        HttpRequest own = vc::test::SignedPost(services.Url("/v1/tracking"), kTrackingBody);
        // Spelled in capitals so that a case-sensitive merge would miss the clash with the
        // "user-agent" default.
        own.headers.emplace_back("USER-AGENT", "own model");
        EXPECT_TRUE(Exchange(client, own).Ok());
    }
    // The server's own store is the witness: it kept the User-Agent each post arrived with.
    const std::vector<services::TrackedEvent> events = services.server->Tracking().All();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].userAgent, "Pixel 7");
    EXPECT_EQ(events[1].userAgent, "own model");
}

// An error status is still a full answer: error becomes HttpStatus, while status and body stay
// readable for the caller.
TEST(HttpClient, AnErrorStatusKeepsTheStatusAndTheBody) {
    LocalServices services;
    HttpClient client;
    const HttpResult refused = Exchange(client, {HttpMethod::Get, services.Url("/v1/abtests/app"), {}, {}});
    EXPECT_EQ(refused.error, HttpErrorKind::HttpStatus);
    EXPECT_EQ(refused.status, 401);
    EXPECT_NE(refused.body.find("no Authorization header"), std::string::npos);
    const HttpResult missing = Exchange(client, {HttpMethod::Get, services.Url("/nothing/here"), {}, {}});
    EXPECT_EQ(missing.error, HttpErrorKind::HttpStatus);
    EXPECT_EQ(missing.status, 404);
}

// The refusal needs no network, yet Send leaves the result empty and one Poll delivers it. The
// addresses share a client, so a count of exactly 1 also shows that nothing is left over from the
// previous pass.
TEST(HttpClient, AddressesThatAreNotHttpAreRefusedBeforeSendingAndReportedInPoll) {
    HttpClient client;
    for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/passwd", "127.0.0.1/no-scheme", "http://", "",
                            "http://exa mple.test/"}) {
        std::optional<HttpResult> result;
        client.Send({HttpMethod::Get, url, {}, {}}, [&](const HttpResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << url;
        EXPECT_EQ(client.Poll(), 1u) << url;
        ASSERT_TRUE(result.has_value()) << url;
        EXPECT_EQ(result->error, HttpErrorKind::MalformedUrl) << url;
        EXPECT_FALSE(result->errorText.empty());
    }
}

TEST(HttpClient, HeadersThatWouldSplitIntoTwoLinesAreRefused) {
    HttpClient client;
    // A line break in a value or a name would start a new header line, and a colon would end the
    // name early. Each header is sent alone, so one refusal cannot hide another.
    const std::vector<HttpHeader> headers{
        {"X-Name", "value\r\nX-Injected: 1"}, {"X-Bad\nName", "v"}, {"", "v"}, {"X-Colon:", "v"}};
    for (const HttpHeader& header : headers) {
        // Expecting InvalidHeader, and not an error from connecting to port 1, means the headers
        // decide the result.
        const HttpResult result = Exchange(client, {HttpMethod::Get, "http://127.0.0.1:1/", {header}, {}});
        EXPECT_EQ(result.error, HttpErrorKind::InvalidHeader) << header.first;
    }
}

TEST(HttpClient, NobodyListeningIsRefused) {
    // Borrows the port of a server that really ran: leaving the inner scope destroys the server
    // and keeps only its number.
    int closedPort = 0;
    {
        LocalServices services;
        closedPort = services.server->Port();
    }
    HttpClient client(QuickSettings());
    const HttpResult result =
        Exchange(client, {HttpMethod::Get, "http://127.0.0.1:" + std::to_string(closedPort) + "/", {}, {}});
    EXPECT_EQ(result.error, HttpErrorKind::Refused) << result.errorText;
}

struct MisbehaviourCase {
    services::Misbehaviour misbehaviour;
    HttpErrorKind expected;
};

// Each way a server can let the game down ends in an error of its kind, never a hang.
TEST(HttpClient, MisbehavingServicesEndInErrorsOfTheirKind) {
    const MisbehaviourCase cases[] = {
        {services::Misbehaviour::Slow, HttpErrorKind::Timeout},
        {services::Misbehaviour::Oversized, HttpErrorKind::TooLarge},
        {services::Misbehaviour::Close, HttpErrorKind::Closed},
        {services::Misbehaviour::Malformed, HttpErrorKind::MalformedAnswer},
    };
    // Server and client are built anew for each case, so a connection broken by one cannot affect
    // the next.
    for (const MisbehaviourCase& c : cases) {
        const char* name = services::MisbehaviourName(c.misbehaviour);
        LocalServices services(vc::test::Misbehaving(c.misbehaviour));
        HttpClientSettings settings = QuickSettings();
        // The Slow case lasts until this limit, so 300 ms replaces the 3000 of QuickSettings. The
        // cap below is 64 << 10 = 65536 bytes, which the Oversized answer has to exceed.
        settings.totalTimeout = std::chrono::milliseconds(300);
        settings.maxAnswerBytes = std::size_t{64} << 10;
        HttpClient client(settings);
        const HttpResult result = Exchange(client, {HttpMethod::Get, services.Url("/v1/geolocation"), {}, {}});
        // The check is on the JsonAnswer, so a transfer error has to pass through ReadJsonAnswer
        // with its kind unchanged, and an error found while reading the body counts as well.
        const JsonAnswer answer = ReadJsonAnswer(result);
        EXPECT_EQ(answer.error, c.expected) << name << ": " << answer.errorText;
        EXPECT_FALSE(answer.errorText.empty()) << name;
    }
}

TEST(HttpClient, AnAnnouncedBodyPastTheCapIsRefusedToo) {
    LocalServices services;
    const std::string url = services.Url("/v1/abtests/app");
    HttpClientSettings settings;
    settings.maxAnswerBytes = 10;  // the 401's explanation is longer
    HttpClient client(settings);
    const HttpResult result = Exchange(client, {HttpMethod::Get, url, {}, {}});
    // The cap outranks the status: the same unsigned GET ends in HttpStatus with 401 under the
    // default settings. Here "no Authorization header" alone is 23 bytes against a cap of 10, and
    // no partial body is handed over.
    EXPECT_EQ(result.error, HttpErrorKind::TooLarge) << result.errorText;
    EXPECT_TRUE(result.body.empty());
}

// A loopback server of the test's own for what the services never do: redirects.
class RedirectingServer {
public:
    RedirectingServer() {
        // Counts down by redirecting to itself: /hop/3 leads to /hop/2, /hop/1 and /hop/0, so
        // three redirects come before "arrived".
        server_.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const int left = std::stoi(request.matches[1]);
            if (left == 0) {
                response.set_content("arrived", "text/plain");
            } else {
                response.set_redirect("/hop/" + std::to_string(left - 1));
            }
        });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("ftp://127.0.0.1/file");
        });
        // In seconds. An idle kept-alive connection can occupy a server worker for this long, so a
        // small value keeps the shutdown short.
        server_.set_keep_alive_timeout(1);
        // Binding happens here and not on the new thread, so port_ is set before Url can be
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks while the server runs, hence the thread. The wait that follows
        // makes sure that even an early destructor finds a running server to stop.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind return, which lets the thread end. Joining first would wait
    // for ever, and destroying thread_ unjoined would terminate the program.
    ~RedirectingServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Fixes the limit at three redirects, as /hop/4 would need a fourth. A hop to ftp ends in Redirect
// too, not in the MalformedUrl that such an address gets when sent directly.
TEST(HttpClient, FollowsAFewRedirectsOnlyToHttp) {
    RedirectingServer server;
    HttpClient client(QuickSettings());
    const HttpResult three = Exchange(client, {HttpMethod::Get, server.Url("/hop/3"), {}, {}});
    EXPECT_TRUE(three.Ok()) << three.errorText;
    EXPECT_EQ(three.body, "arrived");
    EXPECT_EQ(Exchange(client, {HttpMethod::Get, server.Url("/hop/4"), {}, {}}).error, HttpErrorKind::Redirect);
    EXPECT_EQ(Exchange(client, {HttpMethod::Get, server.Url("/to-ftp"), {}, {}}).error, HttpErrorKind::Redirect);
}

TEST(HttpClient, ACancelledRequestNeverCompletes) {
    LocalServices services(vc::test::Misbehaving(services::Misbehaviour::Slow));
    HttpClientSettings settings = QuickSettings();
    settings.totalTimeout = std::chrono::milliseconds(300);
    HttpClient client(settings);
    bool ran = false;
    const RequestId slow =
        client.Send({HttpMethod::Get, services.Url("/v1/geolocation"), {}, {}}, [&](const HttpResult&) { ran = true; });
    // This one has failed already and waits only for Poll, so Cancel has to drop finished results
    // as well as requests under way.
    const RequestId refused =
        client.Send({HttpMethod::Get, "ftp://x/", {}, {}}, [&](const HttpResult&) { ran = true; });
    client.Cancel(slow);
    client.Cancel(refused);
    client.Cancel(12345);  // unknown: ignored
    EXPECT_EQ(client.Pending(), 0u);
    // Past the client's total timeout, when the slow request would have completed with an error.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    // Poll has to be called throughout: sleeping alone would leave ran false even if Cancel did
    // nothing.
    while (std::chrono::steady_clock::now() < until) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(ran);
}

// A client going away with a request in flight drops it at once: were it to wait for the slow
// server, this test would hang until the server's hour is up.
TEST(HttpClient, DestroyingTheClientDoesNotWaitForASlowServer) {
    LocalServices services(vc::test::Misbehaving(services::Misbehaviour::Slow));
    bool ran = false;
    {
        HttpClientSettings settings;
        // Longer than the server's hour, so the client's own timeout cannot end the wait first and
        // hide a blocking destructor.
        settings.totalTimeout = std::chrono::hours(2);
        HttpClient client(settings);
        client.Send({HttpMethod::Get, services.Url("/v1/geolocation"), {}, {}}, [&](const HttpResult&) { ran = true; });
        // Until the server has the request.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        client.Poll();
    }
    EXPECT_FALSE(ran);
}

TEST(HttpClient, ACompletionThatThrowsIsLoggedAndTheOthersStillRun) {
    vc::test::ThreadSafeLogCapture log;
    HttpClient client;
    int ran = 0;
    client.Send({HttpMethod::Get, "ftp://x/", {}, {}}, [&](const HttpResult&) {
        ++ran;
        throw std::runtime_error("broken handler");
    });
    client.Send({HttpMethod::Get, "ftp://y/", {}, {}}, [&](const HttpResult&) { ++ran; });
    // Both requests were refused early, so both are due in this one Poll. The first adds to ran
    // before it throws, so 2 means the second ran despite the exception.
    EXPECT_NO_THROW(client.Poll());
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(log.Mentions("the completion failed: broken handler"));
}

// The first completion destroys the client while its Poll is still on the stack, so Poll must not
// touch the client afterwards. The second request is dropped with the client, which leaves ran at
// 1.
TEST(HttpClient, ACompletionMayDestroyTheClient) {
    auto client = std::make_unique<HttpClient>();
    int ran = 0;
    client->Send({HttpMethod::Get, "ftp://x/", {}, {}}, [&](const HttpResult&) {
        ++ran;
        client.reset();
    });
    client->Send({HttpMethod::Get, "ftp://y/", {}, {}}, [&](const HttpResult&) { ++ran; });
    client->Poll();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(client, nullptr);
}

TEST(HttpClient, LogLinesNameMethodHostAndPathButNoQueryOrHeader) {
    LocalServices services(vc::test::AtPlace("FR"));
    vc::test::ThreadSafeLogCapture log;
    // The level is shared by the whole program, so it is saved here and put back before the
    // checks.
    const engine::LogType level = engine::Log::Level();
    engine::Log::SetLevel(engine::LogType::Debug);
    {
        HttpClient client;
        // "secret-part" is planted in both this header and the query below, so one search covers
        // the two.
        client.SetDefaultHeader("Authorization", "HMAC key-secret-part signature-part");
        EXPECT_TRUE(
            Exchange(client, {HttpMethod::Get, services.Url("/v1/geolocation?sig=query-secret-part"), {}, {}}).Ok());
    }
    engine::Log::SetLevel(level);
    // Proves that the request was logged at all; without this the search below would pass on an
    // empty log.
    EXPECT_TRUE(log.Mentions("GET 127.0.0.1:" + std::to_string(services.server->Port()) + "/v1/geolocation"));
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.message.find("secret-part"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("signature-part"), std::string::npos) << line.message;
    }
}

}  // namespace
}  // namespace vc::net

#include "engine/net/http.h"

#include "engine/text/strings.h"
#include "engine/text/url.h"
#include "network_test.h"
#include "support/address_space.h"
#include "support/faulty_peer.h"
#include "support/kept_environment.h"
#include "support/nginx_server.h"
#include "support/silent_port.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using namespace testing;

class Http : public NetworkTest {
 protected:
  TestServer server;
};

TEST_F(Http, SpeaksToNginx) {
  NginxServer nginx(folder.Root());
  WriteFile(nginx.File("/été 1.txt"), "summer");
  WriteFile(nginx.File("/private/price"), "12");

  const HttpResponse head = Answer({nginx.Url("/été 1.txt"), HttpMethod::Head});
  EXPECT_EQ(head.ContentLength(), 6);
  EXPECT_GT(head.LastModified(), DateTime::FromUnixSeconds(1e9));
  EXPECT_EQ(Answer({nginx.Url("/moved/%C3%A9té 1.txt")}).body, "summer");
  EXPECT_THAT(nginx.TakeRequestLines(),
              ElementsAre("HEAD /%C3%A9t%C3%A9%201.txt 200", EndsWith("302"), EndsWith("200")));

  EXPECT_EQ(Answer({nginx.Url("/private/price")}).error, "HTTP 401 Unauthorized");
  const Credentials login{NginxServer::kUser, NginxServer::kPassword};
  EXPECT_EQ(Answer({.url = nginx.Url("/private/price"), .credentials = login}).body, "12");

  const HttpResponse untrusted = Answer({nginx.SecureUrl("/été 1.txt")});
  EXPECT_THAT(untrusted.error, HasSubstr("certificate"));
  EXPECT_EQ(untrusted.failure, HttpFailure::NotTrusted);
  nginx.certificate.Trust();
  EXPECT_EQ(Answer({nginx.SecureUrl("/été 1.txt")}).body, "summer");
  // Only answers that came over HTTPS all the way, redirects and all, are known to come from where the first led.
  WriteFile(nginx.File("/plain.txt"), "plain");
  const HttpResponse secured = Answer({nginx.SecureUrl("/elsewhere/plain.txt")});
  EXPECT_EQ(secured.body, "plain");
  EXPECT_EQ(secured.host, "localhost");
  EXPECT_TRUE(secured.isSecuredThroughout);
  EXPECT_TRUE(Answer({nginx.SecureUrl("/moved/plain.txt")}).isSecuredThroughout);
  const HttpResponse ledFromPlain = Answer({nginx.Url("/elsewhere/plain.txt")});
  EXPECT_EQ(ledFromPlain.body, "plain");
  EXPECT_FALSE(ledFromPlain.isSecuredThroughout);
  EXPECT_FALSE(Answer({nginx.Url("/plain.txt")}).isSecuredThroughout);
  // A plain hop between two over HTTPS is as open to the network as a plain start.
  const HttpResponse byPlain = Answer({nginx.SecureUrl("/by-plain/plain.txt")});
  EXPECT_EQ(byPlain.body, "plain");
  EXPECT_EQ(byPlain.host, "localhost");
  EXPECT_FALSE(byPlain.isSecuredThroughout);

  nginx.Stop();
  const HttpResponse dead = Answer({nginx.Url("/?key=secret")});
  EXPECT_TRUE(dead.IsNetworkError());
  EXPECT_THAT(dead.error, AllOf(Not(IsEmpty()), Not(HasSubstr("secret"))));
  EXPECT_EQ(dead.failure, HttpFailure::CannotConnect);
}

TEST_F(Http, AFailureIsToldInEnglishWhereTheInstallationHasNoTermForIt) {
  // No source of terms is installed here.
  const std::pair<HttpResponse, std::optional<std::string>> cases[] = {
      {{.state = HttpState::Error, .failure = HttpFailure::NotTrusted},
       "The connection is not secure: the server's certificate is not trusted."},
      {{.state = HttpState::Error, .failure = HttpFailure::Other}, "The network could not be used."},
      {{.state = HttpState::Finished, .status = 410}, "The file is not on the server."},
      {{.state = HttpState::Finished, .status = 407}, "The server refused access."},
      {{.state = HttpState::Finished, .status = 400}, "The server refused the request."},
      {{.state = HttpState::Finished, .status = 200}, std::nullopt},
      {{.state = HttpState::Error, .error = "The disk is full", .storeFailed = true}, std::nullopt},
  };
  for (const auto& [response, told] : cases) EXPECT_EQ(FailureForPeople(response), told) << response.status;
}

TEST_F(Http, OnlyAWholeSuccessfulBodyIsLeftOnDisk) {
  const std::string content(1 << 20, 'x');
  server.Serve("/big", content);
  const HttpRequest request{.url = server.Url("/big"), .downloadFile = folder / "big"};

  server.SetFault("/", {.cutAfter = 500'000});
  EXPECT_EQ(Answer(request).state, HttpState::Error);
  server.SetFault("/", {.status = 500});
  EXPECT_EQ(Answer(request).body, "<h1>Error 500</h1>");
  EXPECT_FALSE(FileExists(folder / "big"));

  server.ClearFaults();
  EXPECT_TRUE(Answer(request).IsSuccess());
  EXPECT_TRUE(ReadFile(folder / "big") == content);
  EXPECT_TRUE(Answer({.url = request.url, .downloadFile = folder / "big/inside"}).storeFailed);
}

TEST_F(Http, ADownloadToAFileEndsWithoutRoomForAnotherThread) {
  server.Serve("/file", "kept");
  EXPECT_EQ(RunInOwnProcess([&] {
              if (!Answer({server.Url("/file")}).IsSuccess()) return 2;
              LeaveNoRoomForAThread();
              if (!Answer({.url = server.Url("/file"), .downloadFile = folder / "file"}).IsSuccess()) return 3;
              return ReadFile(folder / "file") == "kept" ? 0 : 4;
            }),
            0);
}

TEST_F(Http, AStalledRequestReportsProgressAndCanBeAbortedOrTimeOut) {
  server.Serve("/slow", "0123456789");
  server.SetFault("/", {.stallAfter = 4});
  std::pair<std::int64_t, std::int64_t> progress;
  HttpState state = HttpState::Processing;
  const HttpCall call =
      Send({server.Url("/slow")}, {.onProgress = [&](auto done, auto total) { progress = {done, total}; },
                                   .onFinished = [&](HttpResponse response) { state = response.state; }});
  StepUntil([&] { return progress.first == 4; });
  EXPECT_EQ(progress.second, 10);
  call.Abort();
  StepUntil([&] { return state != HttpState::Processing; });
  EXPECT_EQ(state, HttpState::Aborted);
  EXPECT_EQ(Answer({.url = server.Url("/slow"), .timeoutSeconds = 0.5f}).state, HttpState::TimedOut);
  // A transfer that stops moving ends long before the whole exchange's limit, as a failure that can be retried.
  const HttpResponse stalled = Answer({.url = server.Url("/slow"), .stallSeconds = 1});
  EXPECT_EQ(stalled.state, HttpState::TimedOut);
  EXPECT_FALSE(stalled.error.empty());
  server.ClearFaults();
  EXPECT_EQ(Answer({server.Url("/slow")}).body, "0123456789");
}

TEST_F(Http, AServerIsSilentFromATakenRequestItNeverAnsweredUntilItAnswersAnyRequest) {
  server.Serve("/file", "0123456789");
  TestServer other;
  SilentPort closed;
  closed.Close();
  const std::string refused = fmt::format("http://127.0.0.1:{}/file", closed.Port());
  const auto silent = [&] {
    return std::tuple(HasServerFallenSilent(server.Url("/file")), HasServerFallenSilent(refused));
  };

  // Refused at once, or slow but sending: neither is silence.
  Answer({refused});
  server.SetFault("/", {.stallAfter = 0});
  EXPECT_EQ(Answer({.url = server.Url("/file"), .timeoutSeconds = 0.5f}).state, HttpState::TimedOut);
  server.SetFault("/", {.stallAfter = 4});
  EXPECT_EQ(Answer({.url = server.Url("/file"), .stallSeconds = 1}).state, HttpState::TimedOut);
  EXPECT_EQ(silent(), std::tuple(false, false));

  server.SetFault("/", {.stall = true});
  EXPECT_EQ(Answer({.url = server.Url("/file"), .method = HttpMethod::Head, .timeoutSeconds = 0.5f}).state,
            HttpState::TimedOut);
  EXPECT_TRUE(HasServerFallenSilent(server.Url("/other/path?q=1")));
  EXPECT_FALSE(HasServerFallenSilent(other.Url("/file"))) << "another port is another server";
  EXPECT_FALSE(HasServerFallenSilent(ReplaceAll(server.Url("/file"), "http://", "https://")));

  // An answer of any kind, to any request, is heard at once.
  server.ClearFaults();
  EXPECT_EQ(Answer({.url = server.Url("/login"), .method = HttpMethod::Post, .body = "{}"}).status, 404);
  EXPECT_FALSE(HasServerFallenSilent(server.Url("/file")));
}

TEST_F(Http, PostsFormsAndKeepsCookiesUntilCleared) {
  server.Answer("/login", {.body = "ok", .headers = {{"Set-Cookie", "id=7"}}});
  Answer({.url = server.Url("/login"), .method = HttpMethod::Post, .form = {{"name", "a&b=é +"}}});
  Answer({.url = server.Url("/login"), .method = HttpMethod::Post, .body = "{}"});
  ClearHttpCookies();
  Answer({server.Url("/login")});
  const auto requests = server.Requests();
  EXPECT_THAT(requests.at(0).fields, ElementsAre(Pair("name", "a&b=é +")));
  EXPECT_EQ(requests.at(1).body, "{}");
  EXPECT_EQ(requests.at(1).headers.at("cookie"), "id=7");
  EXPECT_FALSE(requests.at(2).headers.contains("cookie"));
}

TEST_F(Http, TheEnvironmentsProxyCarriesRequestsOutButNotToThisMachine) {
  // A proxy that answers each request with the line that asked for it.
  FaultyPeer proxy([](FaultyPeer::Connection& client) {
    const std::string head = client.ReadRequest();
    const std::string line = head.substr(0, head.find("\r\n"));
    client.Send(fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}", line.size(), line));
  });
  server.Serve("/here", "direct");
  const KeptEnvironment kept{"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY",
                             "all_proxy",  "no_proxy",    "NO_PROXY"};
  const std::string address = fmt::format("http://127.0.0.1:{}", proxy.Port());
  for (const char* name : {"http_proxy", "ALL_PROXY"}) {
    setenv(name, address.c_str(), 1);
    EXPECT_EQ(Answer({"http://catalogue.example/list"}).body, "GET http://catalogue.example/list HTTP/1.1") << name;
    EXPECT_EQ(Answer({server.Url("/here")}).body, "direct") << name;
    for (const char* spelling : {"localhost", "127.1"}) {
      EXPECT_EQ(Answer({ReplaceAll(server.Url("/here"), "127.0.0.1", spelling)}).body, "direct") << name << spelling;
    }
    unsetenv(name);
  }
  EXPECT_EQ(proxy.Connections(), 2);
}

TEST(Urls, EverySpellingOfALoopbackAddressIsTakenForOneAndNoOtherHost) {
  const std::pair<const char*, bool> cases[] = {
      {"localhost", true},
      {"LocalHost", true},
      {"shop.localhost", true},
      {"127.0.0.1", true},
      {"127.0.0.2", true},
      {"127.255.255.254", true},
      {"127.1", true},
      {"0x7f.1", true},
      {"0177.0.0.1", true},
      {"2130706433", true},
      {"[::1]", true},
      {"::1", true},
      {"[0:0:0:0:0:0:0:1]", true},
      {"[::ffff:127.0.0.1]", true},
      {"::FFFF:127.0.0.2", true},
      {"[::ffff:7f00:1]", true},
      {"[::1%25lo]", true},
      {"localhost.example", false},
      {"mylocalhost", false},
      {"128.0.0.1", false},
      {"126.255.255.255", false},
      {"10.0.0.1", false},
      {"127.0.0.1 x", false},
      {"127.0.0.1.example", false},
      {"[::2]", false},
      {"[::ffff:10.0.0.1]", false},
      {"[::127.0.0.1]", false},
      {"catalogue.example", false},
      {"", false},
  };
  for (const auto& [host, loopback] : cases) EXPECT_EQ(IsLoopbackHost(host), loopback) << host;
}

TEST(Urls, APasswordIsTakenOutOfAnAddressAndNothingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://ann:secret@host.example/a", "https://ann@host.example/a"},
      {"https://ann:se@cret@host.example:8080/a", "https://ann@host.example:8080/a"},
      {"https://ann@host.example/a", "https://ann@host.example/a"},
      {"https://host.example:8080/a:b@c?d=e:f@g", "https://host.example:8080/a:b@c?d=e:f@g"},
      {"https://host.example?u=ann:secret@other", "https://host.example?u=ann:secret@other"},
      {"file:///tmp/a:b@c", "file:///tmp/a:b@c"},
      {"a/b?u=https://ann:secret@host", "a/b?u=https://ann:secret@host"},
  };
  for (const auto& [url, kept] : cases) EXPECT_EQ(WithoutPassword(url), kept) << url;
}

TEST(Urls, OnlyATextWithoutASchemeIsTakenForAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/a b%.pdf", "file:///tmp/a b%.pdf"},
      {R"(C:\docs\a.pdf)", R"(file://C:\docs\a.pdf)"},
      {"data/a.png", "file://data/a.png"},
      {"https://example.com/a", "https://example.com/a"},
      {"jar:file:///app.apk!/assets/a.png", "jar:file:///app.apk!/assets/a.png"},
  };
  for (const auto& [text, url] : cases) EXPECT_EQ(ToUrl(text), url) << text;
}

TEST_F(Http, ReadsRawLocalPathsButIsNeverRedirectedToOne) {
  WriteFile(folder / "50% #1?.txt", "\xEF\xBB\xBFtext");
  EXPECT_EQ(Answer({ToUrl((folder / "50% #1?.txt").string())}).Text(), "text");
  WriteFile(folder / "plain", "text");
  server.Answer("/trap", {.status = 302, .headers = {{"Location", ToUrl((folder / "plain").string())}}});
  for (const std::string& url : {server.Url("/trap"), ToUrl((folder / "missing").string()), std::string("nonsense")}) {
    EXPECT_EQ(Answer({url}).state, HttpState::Error) << url;
  }
}

TEST_F(Http, NeverCallsBackInTheSameFrameNorADeadOwner) {
  int calls = 0;
  auto owner = std::make_unique<Object>();
  Send({"nonsense"}, {.owner = owner.get(), .onFinished = [&](HttpResponse) { ++calls; }});
  DeliverNetworkResults();
  owner.reset();
  Answer({"nonsense"});
  EXPECT_EQ(calls, 0);
}

TEST_F(Http, MoreRequestsThanConnectionsAllFinish) {
  server.Serve("/tile", "tile");
  int successes = 0, ended = 0;
  const auto count = [&](HttpResponse response) {
    successes += response.body == "tile";
    ++ended;
  };
  for (int i = 0; i < 40; ++i) Send({server.Url("/tile")}, {.onFinished = count});
  StepUntil([&] { return ended == 40; });
  EXPECT_EQ(successes, 40);
}

}  // namespace
}  // namespace veltora

/*
 * Sets a local server that breaks the rules against the HTTP and mail clients, and checks how each
 * exchange ends and what it tells the user. The fixture holds one FaultyPeer whose script is
 * replaced between exchanges. A test sets the script, starts a request or a mail, steps frames
 * until the result is delivered, and then looks at the result and, where it matters, at what the
 * peer received. The script has to be set before the exchange starts, since the peer begins
 * without one. The last test needs no peer and feeds reply lines straight to SmtpReplies.
 */
#include <ctime>

#include "engine/formats/base64.h"
#include "engine/net/detail/smtp_transfer.h"
#include "engine/net/http.h"
#include "engine/net/smtp.h"
#include "engine/system/files.h"
#include "network_test.h"
#include "support/faulty_peer.h"
#include "support/test_server.h"

namespace veltora {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using Connection = FaultyPeer::Connection;

class HostilePeer : public NetworkTest {
 protected:
  /// A second request to the same peer, which now answers well, gets the good answer.
  void ExpectRecovery(const std::string& what) {
    // The loop serves further requests on a kept connection; an empty request ends it.
    peer.SetScript([](Connection& client) {
      while (!client.ReadRequest().empty()) client.Send(HttpAnswer(200, "good"));
    });
    EXPECT_EQ(Answer({.url = peer.Url("/again"), .stallSeconds = 2}).body, "good") << what;
  }

  /// Sends a short mail and steps frames until it has gone or failed; the error, empty after a success.
  static std::string MailQuote(SmtpSettings settings) {
    // No value means that the mail is still under way, while an empty string means that it was
    // sent, so the wait is for a value and not for a text. The callback writes to this local
    // variable, which is why the function has to wait before it returns.
    std::optional<std::string> result;
    SendMail(std::move(settings),
             {.from = "zoe@example.com", .to = {"ann@example.com"}, .subject = "Quote", .body = "Hello"}, nullptr,
             [&](std::string error) { result = std::move(error); });
    StepUntil([&] { return result.has_value(); });
    return result.value_or("");
  }

  FaultyPeer peer{nullptr};
};

// One row of the table below: what the peer does and the state in which the answer must end. The
// name only labels a failed check.
struct Misbehaviour {
  const char* name;
  FaultyPeer::Script script;
  HttpState state;
};

/// A peer that reads the request and sends `text` as its whole answer.
FaultyPeer::Script Replies(std::string text) {
  // The script keeps its own copy of the text, as it runs after this function has returned. It
  // doesn't stall after sending, so a text that stops short must end as Error, where the scripts
  // that call Stall must end as TimedOut.
  return [text = std::move(text)](Connection& c) {
    c.ReadRequest();
    c.Send(text);
  };
}

TEST_F(HostilePeer, EveryBrokenAnswerEndsAsAFailureWithAText) {
  const std::string chunked = HttpHead(200, {"Transfer-Encoding: chunked"});
  const std::vector<Misbehaviour> cases{
      {"silent",
       [](Connection& c) {
         c.ReadRequest();
         c.Stall();
       },
       HttpState::TimedOut},
      {"head then silence",
       [](Connection& c) {
         c.ReadRequest();
         c.Send(HttpHead(200, {"Content-Length: 9"})), c.Stall();
       },
       HttpState::TimedOut},
      {"part of the body then silence",
       [](Connection& c) {
         c.ReadRequest();
         // Three of the nine announced bytes arrive, so the answer has begun and is still open
         // when the peer falls silent.
         c.Send(HttpHead(200, {"Content-Length: 9"}) + "abc"), c.Stall();
       },
       HttpState::TimedOut},
      {"fewer bytes than announced", Replies(HttpHead(200, {"Content-Length: 100"}) + "only ten.."), HttpState::Error},
      {"head cut", Replies("HTTP/1.1 200 OK\r\nContent-Le"), HttpState::Error},
      {"no head at all", [](Connection& c) { c.ReadRequest(); }, HttpState::Error},
      {"chunks cut", Replies(chunked + "5\r\nhello\r\n"), HttpState::Error},
      {"chunk longer than said", Replies(chunked + "3\r\nhello\r\n0\r\n\r\n"), HttpState::Error},
      {"chunk size not a number", Replies(chunked + "zz\r\nhello\r\n"), HttpState::Error},
      {"endless redirects",
       [&](Connection& c) {
         while (!c.ReadRequest().empty()) c.Send(HttpAnswer(302, "", {"Location: " + peer.Url("/loop")}));
       },
       HttpState::Error},
      {"a drip slower than a byte a second",
       [](Connection& c) {
         c.ReadRequest();
         // The pause of 1.5 seconds is longer than the stall time of 1 second that the request is
         // given. Bytes keep coming, but too seldom, so this counts as a stall.
         c.Drip(HttpHead(200, {"Content-Length: 9"}) + "abcdefghi", 1500ms);
       },
       HttpState::TimedOut},
      {"garbage",
       [](Connection& c) {
         c.ReadRequest();
         // None of these bytes is a line end, so no status line is ever completed.
         c.SendMany(100'000, '\x01');
       },
       HttpState::Error},
  };
  for (const Misbehaviour& misbehaviour : cases) {
    peer.SetScript(misbehaviour.script);
    const HttpResponse answer = Answer({.url = peer.Url("/data"), .stallSeconds = 1});
    EXPECT_EQ(answer.state, misbehaviour.state) << misbehaviour.name;
    EXPECT_THAT(answer.error, Not(IsEmpty())) << misbehaviour.name;
    // A failed answer hands on no part of its body, even where some of it had arrived, such as the
    // "abc" of the third case.
    EXPECT_TRUE(answer.body.empty()) << misbehaviour.name;
    peer.Release();
    // A good exchange with the same peer follows each case, so anything that the broken answer
    // spoiled for later requests shows up under that case's name.
    ExpectRecovery(misbehaviour.name);
  }
}

TEST_F(HostilePeer, AFileOfKnownLengthThatStillArrivesOutlastsTheExchangesLimit) {
  // A slow line: the body takes several times the limit, and no piece is later than the stall time. Without a length
  // the answer could go on for ever, so the limit ends it; a length counts packed as well, as a server that packs files
  // all the same announces it.
  const std::string body(20, 'b');
  // The length is given because the bytes include a zero, at which a string made from the literal
  // alone would end.
  const std::string packed("\x78\x9c\x4b\x4a\xc2\x04\x00\x50\x78\x07\xa9", 11);
  // `ends` tells whether the download must finish; where it is false, the request must time out
  // and leave no file.
  struct Line {
    const char* name;
    std::string sent;
    std::vector<std::string> headers;
    bool ends;
  };
  const Line lines[] = {
      {"announced", body, {fmt::format("Content-Length: {}", body.size())}, true},
      {"announced packed",
       packed,
       {fmt::format("Content-Length: {}", packed.size()), "Content-Encoding: deflate"},
       true},
      {"unknown", body, {"Connection: close"}, false},
  };
  for (const Line& line : lines) {
    peer.SetScript([&](Connection& c) {
      c.ReadRequest();
      c.Send(HttpHead(200, line.headers));
      // At a byte each tenth of a second the 20 plain bytes take about 2 seconds and the 11 packed
      // ones about 1.1, both well over the limit of 0.5. Each pause stays far below the stall time
      // of 1 second, so the limit alone can end the answer.
      c.Drip(line.sent, 100ms);
    });
    const Path file = folder / line.name;
    const HttpResponse answer =
        Answer({.url = peer.Url("/slow"), .timeoutSeconds = 0.5f, .stallSeconds = 1, .downloadFile = file});
    if (line.ends) {
      EXPECT_EQ(answer.state, HttpState::Finished) << line.name;
      // The packed line is compared with the plain body too, so the file must hold the unpacked
      // bytes. A missing file counts as empty and fails the comparison without being read.
      EXPECT_EQ(FileExists(file) ? ReadFile(file) : "", body) << line.name;
    } else {
      EXPECT_EQ(answer.state, HttpState::TimedOut) << line.name;
      EXPECT_FALSE(std::filesystem::exists(file)) << line.name;
    }
  }
}

TEST_F(HostilePeer, BytesBeyondAnAnswerAreNeverReadAsTheNextOne) {
  // A kept connection that still held the surplus would give it to the next request as its answer.
  for (const HttpMethod method : {HttpMethod::Get, HttpMethod::Head}) {
    // An atomic can't be copied, so the counter is held by a shared pointer. Copies of the script
    // then count together, and the forged answer goes out once even if the second request comes
    // over a new connection. Each method starts with a new counter.
    peer.SetScript([answered = std::make_shared<std::atomic<int>>(0)](Connection& client) {
      while (!client.ReadRequest().empty()) {
        if ((*answered)++ == 0) {
          // For GET the announced length takes in "hello" and leaves the whole forged answer over.
          // An answer to HEAD has no body, so there "hello" is surplus as well.
          client.Send(HttpHead(200, {"Content-Length: 5"}) + "hello" + HttpAnswer(200, "forged"));
        } else {
          client.Send(HttpAnswer(200, "second"));
        }
      }
    });
    const HttpResponse first = Answer({peer.Url("/one"), method});
    EXPECT_EQ(first.body, method == HttpMethod::Get ? "hello" : "");
    EXPECT_EQ(Answer({peer.Url("/two")}).body, "second") << int(method);
  }
}

TEST_F(HostilePeer, ErrorStatusesAreWholeAnswersThatSayWhatFailed) {
  // A second server for the redirect in the last row, which must end with that server's status and
  // body instead of the 301.
  TestServer other;
  other.Serve("/moved", "elsewhere");
  const std::vector<std::tuple<std::string, int, std::string>> cases{
      {HttpAnswer(404, ""), 404, ""},
      {HttpAnswer(500, "<html>Internal error</html>", {"Content-Type: text/html"}), 500, "<html>Internal error</html>"},
      {HttpAnswer(503, "", {"Retry-After: 120"}), 503, ""},
      {HttpAnswer(503, "busy", {"Retry-After: Wed, 21 Oct 2099 07:28:00 GMT"}), 503, "busy"},
      {HttpAnswer(301, "", {"Location: " + other.Url("/moved")}), 200, "elsewhere"},
  };
  for (const auto& [text, status, body] : cases) {
    peer.SetScript([text = text](Connection& client) {
      client.ReadRequest();
      client.Send(text);
    });
    const HttpResponse answer = Answer({peer.Url("/data")});
    EXPECT_EQ(answer.state, HttpState::Finished) << text;
    EXPECT_EQ(answer.status, status) << text;
    EXPECT_EQ(answer.body, body) << text;
    // The exchange was complete in each row, so the state is Finished throughout, but a 404, 500
    // or 503 still carries an error text. Only the row that is redirected to a 200 has none.
    EXPECT_EQ(answer.error.empty(), status == 200) << text;
  }
}

TEST_F(HostilePeer, AFilePackedThoughNotAskedForIsKeptUnpacked) {
  const std::string published = "the file as published";
  const std::string gzip(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\xc9\x48\x55\x48\xcb\xcc\x49\x55\x48\x2c\x56\x28\x28\x4d"
      "\xca\xc9\x2c\xce\x48\x4d\x01\x00\xf9\x74\xd0\x58\x15\x00\x00\x00",
      41);
  const std::string deflate(
      "\x78\x9c\x2b\xc9\x48\x55\x48\xcb\xcc\x49\x55\x48\x2c\x56\x28\x28\x4d\xca\xc9\x2c\xce\x48\x4d\x01\x00"
      "\x54\x12\x07\xd6",
      29);
  // gzip and x-gzip are two names for one packing and share their bytes. With identity the bytes
  // are not packed and must come through unchanged.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"gzip", gzip}, {"x-gzip", gzip}, {"deflate", deflate}, {"identity", published}};
  const Path file = folder / "file";
  for (const auto& [packing, bytes] : cases) {
    peer.SetScript(Replies(HttpAnswer(200, bytes, {"Content-Encoding: " + packing})));
    // Each packing is tried twice, once into the body in memory and once into a file.
    EXPECT_EQ(Answer({peer.Url("/listing")}).body, published) << packing;
    const HttpResponse stored = Answer({.url = peer.Url("/file"), .downloadFile = file});
    EXPECT_EQ(stored.state, HttpState::Finished) << packing;
    EXPECT_EQ(ReadFile(file), published) << packing;
    // Without this, a file left by an earlier round could pass for the result of the next one, and
    // the check at the end that no file exists would fail.
    std::filesystem::remove(file);
  }
  // The client asked for unpacked bytes every time, so the packings above came against its wish.
  EXPECT_THAT(peer.Received(), Each(HasSubstr("Accept-Encoding: identity")));
  // A packing that cannot be undone leaves nothing that could pass for the file.
  peer.SetScript(Replies(HttpAnswer(200, std::string("not packed at all"), {"Content-Encoding: gzip"})));
  const HttpResponse broken = Answer({.url = peer.Url("/file"), .downloadFile = file});
  EXPECT_EQ(broken.state, HttpState::Error);
  EXPECT_FALSE(FileExists(file));
}

TEST_F(HostilePeer, CredentialsGoToTheAddressedPeerAloneWhereverItRedirects) {
  // The target of the redirect answers 401 and asks for a login, which would tempt a client to
  // send the credentials that it holds for the first peer.
  FaultyPeer other([](Connection& client) {
    while (!client.ReadRequest().empty()) {
      client.Send(HttpAnswer(401, "", {R"(WWW-Authenticate: Basic realm="elsewhere")"}));
    }
  });
  peer.SetScript([&](Connection& client) {
    while (!client.ReadRequest().empty()) {
      client.Send(HttpAnswer(302, "", {"Location: " + other.Url("/taken")}));
    }
  });
  const HttpResponse answer = Answer({.url = peer.Url("/private"), .credentials = Credentials{"ann", "secret"}});
  // The status comes from the second peer, which shows that the redirect was followed.
  EXPECT_EQ(answer.status, 401);
  // With no request received, the loop below would pass without checking anything.
  ASSERT_THAT(other.Received(), Not(IsEmpty()));
  for (const std::string& request : other.Received()) EXPECT_THAT(request, Not(HasSubstr("Authorization"))) << request;
}

TEST_F(HostilePeer, AMailServerThatRefusesOrDropsAtAnyStepIsAFailureWithAText) {
  MailMessage mail{.from = "zoe@example.com", .to = {"ann@example.com"}, .subject = "Quote", .body = "Hello"};
  // The mail is captured by reference, so the attachment added further down goes out with the
  // calls that follow it, until it is cleared again.
  const auto send = [&] {
    std::optional<std::string> result;
    SendMail({.host = "127.0.0.1", .port = peer.Port()}, mail, nullptr,
             [&](std::string error) { result = std::move(error); });
    StepUntil([&] { return result.has_value(); });
    return result.value();  // NOLINT(bugprone-unchecked-optional-access): throws if none came
  };
  peer.SetScript(MailServerScript("", ""));
  // A faultless server comes first: if this mail failed, the errors expected below would prove
  // nothing.
  ASSERT_EQ(send(), "");
  // Six steps with seven replies each make 42 pairs, and the six refusals of EHLO are skipped,
  // which leaves 36 mails. The empty reply is a server that hangs up at that step.
  for (const char* step : {"greeting", "EHLO", "MAIL", "RCPT", "DATA", "END"}) {
    for (const char* reply : {"421 Closing", "451 Try again later", "452 Full", "552 Too big", "554 Refused",
                              "554-5.7.1 Refused\r\n554 5.7.1 for good", ""}) {
      // A refused EHLO is answered by a HELO, which this server takes.
      if (std::string_view(step) == "EHLO" && *reply != '\0') continue;
      peer.SetScript(MailServerScript(step, reply));
      const std::string error = send();
      EXPECT_NE(error, "") << step << " " << reply;
      // The server's own words say why, whatever it then answers to the goodbye.
      const std::string_view words(reply);
      // Looks for the last word of the reply with the blank before it: " Full" for "452 Full", and
      // " good" for the refusal of two lines, so its last line must be shown too. An empty reply
      // has no words, so the text has to tell of the hang-up.
      EXPECT_THAT(error, HasSubstr(words.empty() ? "ended before it answered" : words.substr(words.rfind(' '))))
          << step << " " << reply;
      // A refusal is not an answer that could not be read.
      EXPECT_THAT(error, Not(HasSubstr("Weird"))) << step << " " << reply;
    }
  }
  // Hanging up half way through the mail, or greeting late, as a busy server does.
  peer.SetScript(MailServerScript("IN DATA", ""));
  EXPECT_THAT(send(), HasSubstr("ended before it answered"));
  // Or while much of a big quote is still on its way, as a server that is stopped does.
  mail.attachments = {{"Quote.pdf", std::string(8 << 20, 'x')}};
  EXPECT_THAT(send(), HasSubstr("ended before it answered"));
  mail.attachments.clear();
  peer.SetScript(MailServerScript("greeting", "slow"));
  // A greeting that is merely late is no failure.
  EXPECT_EQ(send(), "");
  // The faultless server once more: the failed mails must leave nothing behind that spoils a later
  // one.
  peer.SetScript(MailServerScript("", ""));
  EXPECT_EQ(send(), "");
}

TEST_F(HostilePeer, AServerThatOffersSmtpUtf8InLowerCaseIsGivenAnAddressBeyondAscii) {
  // The names of what a server takes are in any case; one that offers nothing of the kind gets nothing of the mail.
  for (const auto& [offer, sent] :
       {std::pair{"250-mail.test\r\n250 smtputf8", true}, std::pair{"250-mail.test\r\n250 SmtpUtf8", true},
        std::pair{"250-mail.test\r\n250 SMTPUTF8X", false}}) {
    // The offer is sent as the reply to EHLO. SMTPUTF8X begins with the right name but is a
    // different one, so a comparison of the beginning alone would send the mail and fail the third
    // case.
    peer.SetScript(MailServerScript("EHLO", offer));
    // The peer's record goes on from round to round, so only what comes after this count belongs
    // to the present mail.
    const std::size_t heardBefore = peer.Received().size();
    std::optional<std::string> result;
    SendMail({.host = "127.0.0.1", .port = peer.Port()},
             {.from = "zoe@example.com", .to = {"j\u00f6rg@example.com"}, .subject = "Quote", .body = "Hello"}, nullptr,
             [&](std::string error) { result = std::move(error); });
    StepUntil([&] { return result.has_value(); });
    EXPECT_EQ(result == "", sent) << offer << ": " << result.value_or("");
    // Not even the envelope: such an address is no address to a server that does not say it takes them.
    const std::vector<std::string> heard = peer.Received();
    const auto named =
        std::ranges::count_if(heard.begin() + static_cast<std::ptrdiff_t>(heardBefore), heard.end(),
                              [](const std::string& line) { return line.find("j\u00f6rg") != std::string::npos; });
    EXPECT_EQ(named > 0, sent) << offer;
  }
}

TEST_F(HostilePeer, AMailServerThatNeverGreetsIsGivenUpWithinTheTimeToConnect) {
  // The connection is made but no greeting follows, so the time to connect has to cover the wait
  // for the greeting as well.
  peer.SetScript(MailServerScript("greeting", "stall"));
  std::optional<std::string> result;
  SendMail({.host = "127.0.0.1", .port = peer.Port(), .connectTimeoutSeconds = 1},
           {.from = "zoe@example.com", .to = {"ann@example.com"}}, nullptr,
           [&](std::string error) { result = std::move(error); });
  StepUntil([&] { return result.has_value(); });
  EXPECT_THAT(result.value(), HasSubstr("timed out"));  // NOLINT(bugprone-unchecked-optional-access): waited for
}

TEST_F(HostilePeer, AMailServerThatRepeatsTheLoginInItsRefusalIsNotQuotedWithIt) {
  // Some servers repeat the line they refuse; the login's lines carry the password, plain or encoded. A password may
  // end in a blank, as the line does.
  for (const auto& [login, offer] : {std::pair{Credentials{"ann", "h\u00fcnter 2"}, "LOGIN"},
                                     std::pair{Credentials{"ann", "h\u00fcnter 2"}, "PLAIN"},
                                     std::pair{Credentials{"ann", "h\u00fcnter 2 "}, "LOGIN"}}) {
    // Answers AUTH with 334 and, for LOGIN, the user name with another 334; the line after that is
    // refused and repeated, as sent and decoded. PLAIN carries name and password in one line, so
    // there the first line after AUTH is refused already.
    peer.SetScript([offer = offer](Connection& client) {
      // A line that is not Base64 becomes an empty string, so the script goes on to its next
      // branch instead of ending in an exception.
      const auto decoded = [](const std::string& line) {
        try {
          return FromBase64(line);
        } catch (const Error&) {
          return std::string();
        }
      };
      client.Send("220 mail.test\r\n");
      while (const std::optional<std::string> line = client.ReadLine()) {
        if (line->starts_with("EHLO")) {
          client.Send(fmt::format("250-mail.test\r\n250 AUTH {}\r\n", offer));
        } else if (line->starts_with("AUTH")) {
          client.Send("334 \r\n");
        } else if (line->starts_with("QUIT")) {
          return void(client.Send("221 Bye\r\n"));
        } else if (std::string_view(offer) == "LOGIN" && decoded(*line) == "ann") {
          client.Send("334 UGFzc3dvcmQ6\r\n");
        } else {
          client.Send(fmt::format("535-5.7.8 Refused \"{}\"\r\n535 5.7.8 for {}\r\n", *line, decoded(*line)));
        }
      }
    });
    const std::string error = MailQuote({.host = "127.0.0.1", .port = peer.Port(), .credentials = login});
    // Hiding the login must not cost the reason: the start of the server's refusal is still
    // quoted.
    EXPECT_THAT(error, HasSubstr("535 5.7.8 Refused")) << offer;
    // The password is looked for plain, encoded alone as LOGIN sends it, and encoded with the name
    // as PLAIN does; the 5 keeps both zero bytes around "ann". The last entry is the part after
    // the ü, which would be left over if only the letters before it were hidden.
    for (const std::string& secret : {login.password, ToBase64(login.password),
                                      ToBase64(std::string("\0ann\0", 5) + login.password), std::string("nter 2")}) {
      EXPECT_THAT(error, Not(HasSubstr(secret))) << offer << ": " << error;
    }
  }
}

TEST_F(HostilePeer, AMailServerIsWaitedForWhileItWorksAndNoLonger) {
  struct Case {
    const char* what;
    const char* step;
    const char* reply;
    std::size_t megabytes;  ///< Of the attachment.
    bool shortTimes;        ///< A second to send in, and a second's pause past it.
    // Empty where the mail must go through, otherwise a part of the expected text.
    const char* error;
    int withinSeconds;
  };
  // The second and third rows differ in whether the server still takes bytes: reading slowly past
  // the time given is allowed, while reading nothing ends in a timeout. In the last row the mail
  // was taken before the goodbye, so silence after it is still a success.
  for (const Case& c : {Case{"greets after half a minute", "greeting", "slow 31", 0, false, "", 50},
                        Case{"reads a large mail slowly, long past the time given", "IN DATA", "slow", 4, true, "", 40},
                        Case{"stops reading the mail", "IN DATA", "stall", 24, true, "Timeout", 20},
                        Case{"never answers the goodbye", "QUIT", "stall", 0, false, "", 20}}) {
    peer.SetScript(MailServerScript(c.step, c.reply));
    SmtpSettings settings{.host = "127.0.0.1", .port = peer.Port()};
    if (c.shortTimes) {
      settings.shortestTimeoutMilliseconds = 1000;
      settings.stallSeconds = 1;
    }
    MailMessage mail{.from = "zoe@example.com", .to = {"ann@example.com"}, .subject = "Quote", .body = "Hello"};
    // Shifting by 20 turns megabytes into bytes, so 4 becomes 4,194,304. Rows with 0 send no
    // attachment.
    if (c.megabytes > 0) mail.attachments = {{"Quote.pdf", std::string(c.megabytes << 20, 'x')}};
    std::optional<std::string> result;
    const auto start = std::chrono::steady_clock::now();
    SendMail(settings, std::move(mail), nullptr, [&](std::string error) { result = std::move(error); });
    StepUntil([&] { return result.has_value(); });
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    if (*c.error == '\0') {
      EXPECT_EQ(result, "") << c.what;
    } else {
      EXPECT_THAT(result.value_or(""), HasSubstr(c.error)) << c.what;
    }
    // The bound holds for successes too: a mail whose goodbye is never answered has to be reported
    // within 20 seconds.
    EXPECT_LT(took.count(), c.withinSeconds) << c.what;
  }
}

TEST_F(HostilePeer, AMailRefusedAtItsEndFailsAlikeWhetherTheGoodbyeIsAnsweredOrNot) {
  std::vector<std::string> errors;
  for (const bool answered : {true, false}) {
    peer.SetScript([answered](Connection& client) {
      client.Send("220 mail.test\r\n");
      while (const std::optional<std::string> line = client.ReadLine()) {
        const std::string verb = line->substr(0, 4);
        // The two rounds differ only here: the goodbye is either answered or left hanging.
        if (verb == "QUIT") return answered ? void(client.Send("221 Bye\r\n")) : client.Stall();
        if (verb == "EHLO" || verb == "MAIL" || verb == "RCPT") client.Send("250 OK\r\n");
        // The refusal comes only after the whole mail has been read, up to the line with a single
        // dot that ends it.
        if (verb == "DATA" && client.Send("354 Go on\r\n") && client.ReadUntil("\r\n.\r\n")) {
          client.Send("554 5.7.1 Spam\r\n");
        }
      }
    });
    const auto start = std::chrono::steady_clock::now();
    errors.push_back(MailQuote({.host = "127.0.0.1", .port = peer.Port()}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << answered;
  }
  EXPECT_THAT(errors[0], HasSubstr("\"554 5.7.1 Spam\""));
  // The refusal is the result in both rounds; silence after the goodbye must not replace it with a
  // timeout.
  EXPECT_EQ(errors[1], errors[0]);
}

TEST_F(HostilePeer, WaitingForASilentPeerLeavesTheProcessorsAlone) {
  peer.SetScript([](Connection& client) {
    client.ReadRequest();
    client.Stall();
  });
  // Reads processor time, not time on the wall, so a thread that sleeps adds next to nothing.
  const auto cpuSeconds = [](clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
  };
  const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double mainBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  std::optional<HttpResponse> answer;
  Send({.url = peer.Url("/data"), .stallSeconds = 2},
       {.onFinished = [&](HttpResponse response) { answer = std::move(response); }});
  // Steps the frames by hand with a sleep in each, as the answer reaches the callback only while
  // results are being delivered here.
  while (!answer) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Clock().BeginFrame();
    DeliverNetworkResults();
  }
  // Takes this thread's share from that of the whole process, which leaves the other threads. If
  // the process used 0.30 seconds and this thread 0.25, the others used 0.05.
  const double elsewhere =
      (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore) - (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore);
  EXPECT_EQ(answer->state, HttpState::TimedOut);
  // Two seconds of waiting; a thread that spun would have used most of them.
  EXPECT_LT(elsewhere, 0.5);
}

TEST(SmtpRepliesTest, AReplyOfManyLinesIsShownWholeAndAnEndlessOneWithinItsBound) {
  SmtpReplies replies;
  // The lines come one by one, each with its end; a line without a code is none of the reply.
  for (const char* line : {"554-5.7.1 Refused\r\n", "not a reply\r\n", "554-5.7.1  because\r\n"}) {
    replies.Note(line);
    // A dash after the code says that more lines follow, so there is no finished reply to show
    // yet.
    EXPECT_EQ(replies.Last(), "") << line;
  }
  replies.Note("554 5.7.1 for good\r\n");
  // The code is kept once, from the first line, and the rest of each later line is joined on with
  // a blank. Blanks inside a line stay, hence the two before "because", and the line without a
  // code is left out.
  EXPECT_EQ(replies.Last(), "554 5.7.1 Refused 5.7.1  because 5.7.1 for good");
  const std::string words(70, 'w');
  for (int i = 0; i < 1000; ++i) replies.Note("552-" + words + "\r\n");
  replies.Note("552 end\r\n");
  // The bound is 300 characters and three dots. The code with its blank takes 4, four words with
  // theirs take 284, and 12 letters of the fifth word fill the rest, so the text ends in "w...".
  EXPECT_EQ(replies.Last().size(), 303u);
  // The new reply has replaced the finished 554 and was not added to it.
  EXPECT_TRUE(replies.Last().starts_with("552 " + words));
  EXPECT_TRUE(replies.Last().ends_with("w..."));
}

}  // namespace
}  // namespace veltora

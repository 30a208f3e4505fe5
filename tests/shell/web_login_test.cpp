/*
 * Signs people in through the web login panel against a local server and checks who gets in, what
 * is remembered and what the person is told. A test installs the server's address, loads the
 * panel, hooks its success or failure event, fills in the fields and calls StartLogin, then steps
 * the app until a counter moves, as the answer comes in over later frames. What one sign-in leaves
 * for the next lives in three places: the static login and password fields, the saved preferences
 * and the answers stored in the LoginCache folder. Tests that restart, stop the server or kill the
 * process check that these three agree.
 */
#include "shell/login/web_login.h"

#include <gmock/gmock.h>

#include <chrono>
#include <random>

#include "engine/system/preferences.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "shell/catalogue/model/catalogue_state.h"
#include "support/killed_run.h"
#include "support/nginx_server.h"
#include "support/sample_publisher.h"
#include "support/scratch_folder.h"
#include "support/test_user.h"

namespace veltora {
namespace {

/// A web login panel that remembers whoever signs in, with the services it needs.
Ref<VeltorProductLoginBehaviour> OpenRememberingPanel(TestApp& app) {
  // Whether to remember the person is left at its default, which does so; the test that wants
  // nobody remembered sets autoConnectUser to false.
  app.Load(R"([{"template": "@ui/services"}, {"name": "Session", "components": {
      "WebServiceCacheFactory": {"cacheFolderSource": "LoginCache"},
      "VeltorProductLoginBehaviour": {"server": {"serverKeyName": "login"}, "wsCacheFactory": "."}}}])");
  return app.Find<VeltorProductLoginBehaviour>("Session");
}

/// What the sign-ins of a login panel came to.
struct LoginOutcomes {
  int signIns = 0;
  int failures = 0;
};
// The hooks keep a reference to outcomes, so it must live for as long as the panel can still
// finish a sign-in.
void CountOutcomes(const Ref<VeltorProductLoginBehaviour>& login, LoginOutcomes& outcomes) {
  login->onLoginSucces.Add(login.Get(), [&outcomes] { ++outcomes.signIns; });
  login->onLoginFail.Add(login.Get(), [&outcomes] { ++outcomes.failures; });
}

TEST(WebLogin, CanAskByQueryAndRememberNobody) {
  SamplePublisher publisher;
  publisher.Answer("/login", {.body = "{}"});
  TestApp app;
  publisher.Install(app);
  // The saved values and the typed ones are put in place before the panel is loaded, because the
  // panel does its clearing as it opens.
  Preferences::SetString(VeltorProductLoginBehaviour::loginPlayerPrefKey, "from an earlier run");
  Preferences::SetString(VeltorProductLoginBehaviour::pwdPlayerPrefKey, "from an earlier run");
  VeltorProductLoginBehaviour::SetLoginField("typed");
  VeltorProductLoginBehaviour::SetPasswordField("typed too");
  app.Load(R"([{"template": "@ui/services"}, {"name": "Session", "components": {
      "WebServiceCacheFactory": {"cacheFolderSource": "LoginCache"},
      "VeltorProductLoginBehaviour": {"server": {"serverKeyName": "login"}, "wsCacheFactory": ".", "usePost": false,
                                      "autoConnectUser": false, "loginParameterName": "user"}}}])");
  const auto login = app.Find<VeltorProductLoginBehaviour>("Session");
  // Nobody is remembered: what was saved goes, and so does the password, but not the login.
  EXPECT_FALSE(Preferences::Has(VeltorProductLoginBehaviour::loginPlayerPrefKey));
  EXPECT_EQ(VeltorProductLoginBehaviour::LoginField(), "typed");
  EXPECT_EQ(VeltorProductLoginBehaviour::PasswordField(), "");
  bool isIn = false;
  login->onLoginSucces.Add(login.Get(), [&] { isIn = true; });
  login->SetLoginField("demo");
  login->SetPasswordField("a&b");
  login->StartLogin();
  ASSERT_TRUE(app.StepUntil([&] { return isIn; }));
  // The ampersand in the password has to be escaped, or the server would read "b" as a parameter
  // of its own. The login goes under the configured name "user", the password under the default
  // "pwd".
  EXPECT_EQ(publisher.Requests().at(0).target, "/login?user=demo&pwd=a%26b");
  EXPECT_FALSE(Preferences::Has(VeltorProductLoginBehaviour::pwdPlayerPrefKey));
  // The password travels in the address here, so the address must not reach the log with it.
  EXPECT_FALSE(app.log.Contains("a%26b"));
}

TEST(WebLogin, ASavedLoginSignsInByItselfWhenTheFirstPanelOfARunOpens) {
  SamplePublisher publisher;
  TestApp app;
  publisher.Install(app);
  int signIns = 0;
  // The panel is taken from the last root of the scene just loaded, which is Session, so a panel
  // opened earlier cannot be returned in its place.
  const auto open = [&] {
    const Ref<Scene> scene = app.Load(R"([{"template": "@ui/services"}, {"name": "Session", "components": {
        "WebServiceCacheFactory": {"cacheFolderSource": "LoginCache"},
        "VeltorProductLoginBehaviour": {"server": {"serverKeyName": "login"}, "wsCacheFactory": "."}}}])");
    const auto login = scene->Roots().back()->Get<VeltorProductLoginBehaviour>();
    login->onLoginSucces.Add(login.Get(), [&] { ++signIns; });
    return login;
  };
  // Counts the steps until the notice appears. The limit of 20 ends the loop when it does not
  // come, and the comparison with the count by hand then fails.
  const auto framesUntilSigningIn = [&] {
    const TestUser user(app);
    int frames = 0;
    for (; !user.Sees("Signing in") && frames < 20; ++frames) app.Step();
    return frames;
  };
  const auto first = open();
  first->SetLoginField("demo");
  first->SetPasswordField("veltora");
  // A stalled answer keeps the sign-in under way while the frames are counted; clearing the fault
  // lets it finish.
  publisher.SetFault("/login", {.stall = true});
  first->StartLogin();
  const int byHand = framesUntilSigningIn();
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return signIns == 1; }));

  // The restart begins a new run with the same saved preferences, so the next panel is once more
  // the first to open.
  app.Restart();
  signIns = 0;
  open();
  // Three frames later than a sign-in asked for by hand.
  publisher.SetFault("/login", {.stall = true});
  // The count by hand serves as the measure, so the check holds however many frames the notice
  // itself needs to appear.
  EXPECT_EQ(framesUntilSigningIn(), byHand + 3);
  publisher.ClearFaults();
  ASSERT_TRUE(app.StepUntil([&] { return signIns == 1; }));
  EXPECT_EQ(VeltorProductLoginBehaviour::LoginField(), "demo");
  // One request came from the sign-in by hand and one from the automatic one.
  EXPECT_EQ(publisher.Requests().size(), 2);
  // Another panel in the same run waits for its button.
  open();
  // This waits a second of real time, not of stepped time, so that a request sent by the second
  // panel would have had time to reach the server and be counted.
  const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  ASSERT_TRUE(app.StepUntil([&] { return std::chrono::steady_clock::now() > later; }));
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(publisher.Requests().size(), 2);
}

TEST(WebLogin, OnlyWhoSignsInInPlaceOfAnotherSignsThemOutAndKeepsWhatTheyTyped) {
  SamplePublisher publisher;
  TestApp app;
  publisher.Install(app);
  const auto login = OpenRememberingPanel(app);
  LoginOutcomes outcomes;
  CountOutcomes(login, outcomes);
  int signOuts = 0;
  // The sign-out event belongs to the whole application and not to the panel, which only serves as
  // the owner of this hook.
  SignedOut().Add(login.Get(), [&] { ++signOuts; });
  // Signs in and returns the sign-outs counted since the start of the test, not just those of this
  // call. The three calls below therefore expect 0, 0 and 1.
  const auto signInAs = [&](const std::string& name, const std::string& password) {
    login->SetLoginField(name);
    login->SetPasswordField(password);
    const int before = outcomes.signIns;
    login->StartLogin();
    EXPECT_TRUE(app.StepUntil([&] { return outcomes.signIns > before; })) << name;
    return signOuts;
  };
  // The first sign-in ever, and the same person's again, have nobody to sign out.
  EXPECT_EQ(signInAs("demo", "veltora"), 0);
  EXPECT_EQ(signInAs("demo", "veltora"), 0);
  EXPECT_EQ(signInAs(SamplePublisher::kSecondLogin, SamplePublisher::kSecondPassword), 1);
  // Signing the first person out clears what belonged to them. It must not take the newcomer's
  // fields or saved login with it, though these were filled in before the sign-out.
  EXPECT_EQ(VeltorProductLoginBehaviour::LoginField(), SamplePublisher::kSecondLogin);
  EXPECT_EQ(VeltorProductLoginBehaviour::PasswordField(), SamplePublisher::kSecondPassword);
  EXPECT_EQ(login->ReadPlayerPref(VeltorProductLoginBehaviour::loginPlayerPrefKey), SamplePublisher::kSecondLogin);
  EXPECT_EQ(login->ReadPlayerPref(VeltorProductLoginBehaviour::pwdPlayerPrefKey), SamplePublisher::kSecondPassword);
}

TEST(WebLogin, AFailedConnectionIsToldInTheInterfacesLanguageAndLoggedInTheLibrarysWords) {
  SamplePublisher publisher;
  TestApp app;
  publisher.Install(app);
  const auto login = OpenRememberingPanel(app);
  int failures = 0;
  login->onLoginFail.Add(login.Get(), [&failures] { ++failures; });
  login->SetLoginField("demo");
  login->SetPasswordField("veltora");
  // Nobody has signed in yet, so there is no stored answer to stand in and the failed connection
  // has to be reported.
  publisher.Stop();
  const std::pair<const char*, const char*> languages[] = {
      {"en", "You could not be signed in.\nThe server could not be reached. Check the connection."},
      {"fr", "La connexion a échoué.\nLe serveur est injoignable. Vérifiez la connexion."}};
  for (const auto& [language, told] : languages) {
    ASSERT_TRUE(Localization().SetCurrentLanguage(language));
    const int before = failures;
    login->StartLogin();
    ASSERT_TRUE(app.StepUntil([&] { return failures > before; }));
    TestUser user(app);
    EXPECT_TRUE(app.StepUntil([&] { return user.Sees(told); })) << language;
    // This is a piece of the library's English message, which belongs in the log and not in the
    // dialog, in either language.
    EXPECT_FALSE(user.Sees("connect to server")) << language;
    // Taking the errors also empties them, so the second language is matched against its own
    // failure.
    EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("Error on login : Couldn't connect to server (code 7)"));
    user.Click("OK");
    app.StepSeconds(1);
  }
}

TEST(WebLogin, APageSentInTheServicesPlaceIsNoRefusalAndKeepsTheStoredAnswer) {
  SamplePublisher publisher;
  // Plays the network's own page. The redirect to it writes the machine's address as localhost,
  // which makes it another host by name although it runs on the same machine.
  TestServer portal;
  // The answer has the form of a refusal, with an error field, so only the host it came from shows
  // that it is not the service speaking.
  portal.Answer("/terms", {.body = R"({"error": "Accept the terms of the hotel's network first"})"});
  TestApp app;
  publisher.Install(app);
  const auto login = OpenRememberingPanel(app);
  LoginOutcomes outcomes;
  CountOutcomes(login, outcomes);
  // Waits for either outcome, so that a refusal ends the wait as well, and returns whether this
  // attempt was the one that succeeded.
  const auto signIn = [&] {
    const LoginOutcomes before = outcomes;
    login->StartLogin();
    EXPECT_TRUE(app.StepUntil([&] { return outcomes.signIns + outcomes.failures > before.signIns + before.failures; }));
    return outcomes.signIns > before.signIns;
  };
  login->SetLoginField("demo");
  login->SetPasswordField("veltora");
  // This stores the good answer for this login and password, on which the rounds below depend.
  ASSERT_TRUE(signIn());

  // A network's own sign-in page, in the answer's place or where it sends every request, says nothing of the user:
  // the answer stored from before lets them in, now and once the network is gone.
  const std::pair<const char*, ServerAnswer> pages[] = {
      {"its page",
       {.body = "<!DOCTYPE html><html><body>Sign in to the hotel's Wi-Fi</body></html>",
        .headers = {{"Content-Type", "text/html"}}}},
      {"a page that is no object", {.body = R"(["Sign in to the hotel's Wi-Fi"])"}},
      {"an empty answer", {}},
      {"its redirect",
       {.status = 302, .headers = {{"Location", ReplaceAll(portal.Url("/terms"), "127.0.0.1", "localhost")}}}},
  };
  // Whether the answer lets the user in, and then whether they get in offline.
  const auto inNowAndOffline = [&](const ServerAnswer& answer) {
    publisher.Answer("/login", answer);
    const bool now = signIn();
    // With the server stopped, only a stored answer can let the user in, so the second attempt
    // shows whether the first one kept it or dropped it.
    publisher.Stop();
    const bool offline = signIn();
    publisher.Start();
    return std::pair(now, offline);
  };
  for (const auto& [name, page] : pages) EXPECT_EQ(inNowAndOffline(page), std::pair(true, true)) << name;
  app.log.TakeErrors();
  // The user's details must still be those of the stored answer and not something read from a
  // page. Both sides are written out by the same code, so formatting plays no part.
  EXPECT_EQ(Catalogue().USER_INFO.value_or(Json()).Write(),
            Json::Parse(R"({"firstName": "Alex", "name": "Example"})").Write());

  // Without a stored answer to stand in, an answer of the service's own host is judged as it stands: refused without a
  // word, and nothing kept. A web page is the network's, which the person is told to sign in to.
  login->SetPasswordField("never answered");
  for (const auto& [name, page] : pages) {
    // The redirect leads to another host, while this part is about answers from the service's own.
    // The name is turned into a string_view because comparing two char pointers would compare
    // addresses.
    if (name == std::string_view("its redirect")) continue;
    publisher.Answer("/login", page);
    EXPECT_FALSE(signIn()) << name;
    app.Step();
    // Only the web page brings up a dialog; the other answers fail to be read as a user and leave
    // just a line in the log.
    if (name == std::string_view("its page")) {
      TestUser user(app);
      EXPECT_TRUE(app.StepUntil([&] { return user.Sees("sign in to the network"); })) << name;
      user.Click("OK");
      app.StepSeconds(1);
    } else {
      EXPECT_FALSE(TestUser(app).Sees("could not be signed in")) << name;
      EXPECT_TRUE(app.log.Contains("Error parsing json")) << name;
    }
    app.log.TakeErrors();
  }
  publisher.Stop();
  // A failure without the server shows that none of these pages was stored under the new password.
  EXPECT_FALSE(signIn());
  publisher.Start();
  app.log.TakeErrors();
  // Back to the password that has a stored answer.
  login->SetPasswordField("veltora");

  // The service's own refusal is one, in its words or in a status, and the stored answer goes with it.
  const ServerAnswer refusals[] = {{.body = R"({"error": "WRONG_LOGIN"})"}, {.status = 403, .body = "Forbidden"}};
  for (const ServerAnswer& refusal : refusals) {
    // A refusal removes the stored answer, so a good one is stored again before each. Without it
    // the offline attempt would fail anyway and prove nothing.
    publisher.Answer("/login", {.body = R"({"firstName": "Alex", "name": "Example"})"});
    EXPECT_TRUE(signIn());
    EXPECT_EQ(inNowAndOffline(refusal), std::pair(false, false)) << refusal.body;
    app.log.TakeErrors();
  }
}

TEST(WebLogin, TheServicesOwnRedirectToAnotherHostCountsOverHttpsAlone) {
  const ScratchFolder folder;
  NginxServer nginx(folder.Root());
  // The HTTPS round needs the certificate to be trusted, or it would fail on that and not be
  // judged by its redirect.
  nginx.certificate.Trust();
  WriteFile(nginx.File("/login"), R"({"firstName": "Alex", "name": "Example"})");
  // Sent on to another host over HTTPS, which no network can answer in its place, and the same over plain HTTP, as a
  // hotel's network may send every request to its own page.
  for (const auto& [address, isItsWord] :
       {std::pair{nginx.SecureUrl("/elsewhere/"), true}, std::pair{nginx.Url("/elsewhere/"), false}}) {
    // A new app for each address keeps the answer stored in the HTTPS round from letting the user
    // in during the plain HTTP one.
    TestApp app;
    SamplePublisher::InstallServedFrom(app, address);
    // The login is asked by query because nginx answers a POST for a plain file with an error
    // status.
    app.Load(R"([{"template": "@ui/services"}, {"name": "Session", "components": {
        "WebServiceCacheFactory": {"cacheFolderSource": "LoginCache"},
        "VeltorProductLoginBehaviour": {"server": {"serverKeyName": "login"}, "wsCacheFactory": ".",
                                        "usePost": false}}}])");
    const auto login = app.Find<VeltorProductLoginBehaviour>("Session");
    LoginOutcomes outcomes;
    CountOutcomes(login, outcomes);
    login->SetLoginField("demo");
    login->SetPasswordField("veltora");
    login->StartLogin();
    ASSERT_TRUE(app.StepUntil([&] { return outcomes.signIns + outcomes.failures > 0; })) << address;
    EXPECT_EQ(outcomes.signIns, isItsWord ? 1 : 0) << address;
    EXPECT_EQ(app.log.Contains("The login was answered by localhost in place of its service"), !isItsWord) << address;
    app.log.TakeErrors();
  }
}

TEST(WebLogin, ASignInKilledAtAnyMomentRemembersNobodyOrOneWhoThenSignsInWithoutTheServer) {
  SamplePublisher publisher;
  TestApp app;
  publisher.Install(app);
  // The app and the counter are passed in because the panel is opened both in the process that
  // gets killed and afterwards in this one.
  const auto open = [](TestApp& run, int& signIns) {
    const Ref<Scene> scene = run.Load(R"([{"template": "@ui/services"}, {"name": "Session", "components": {
        "WebServiceCacheFactory": {"cacheFolderSource": "LoginCache"},
        "VeltorProductLoginBehaviour": {"server": {"serverKeyName": "login"}, "wsCacheFactory": "."}}}])");
    const auto login = scene->Roots().back()->Get<VeltorProductLoginBehaviour>();
    login->onLoginSucces.Add(login.Get(), [&signIns] { ++signIns; });
    return login;
  };
  // The fixed seed gives the same delays on every run, so a failure can be repeated.
  std::mt19937 random(3);
  // As the answer is stored, as the cache's index is saved, and as the login is remembered.
  for (const auto& [line, latest] :
       {std::pair{"WriteCache for", 2000}, std::pair{"Save DataBase at", 2000}, std::pair{"Server Response", 4000}}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The first attempt kills right at the log line, the other two at a random moment after it,
      // below 2 or 4 milliseconds depending on the line.
      const std::chrono::microseconds delay(attempt == 0 ? 0 : random() % latest);
      SCOPED_TRACE(fmt::format("killed {} us after \"{}\"", delay.count(), line));
      // The app quits first because the other process runs on the same home folder. The cache is
      // removed so that no answer from an earlier attempt can stand in.
      app.Quit();
      RemoveFolder(app.Home() / "persistent/LoginCache");
      RunInAnotherProcess([&] {
        TestApp run(app.Home());
        publisher.Install(run);
        int signIns = 0;
        const auto login = open(run, signIns);
        login->SetLoginField("demo");
        login->SetPasswordField("veltora");
        // The kill is set up before the sign-in starts, so the line cannot go by unnoticed.
        KillAtLogLine(std::string(line), delay);
        login->StartLogin();
        if (!run.StepUntil([&] { return signIns == 1; })) throw Error("Nobody signed in");
      });
      app.Restart();
      // The server cuts its answers off before the first byte, so a sign-in from here on can only
      // come from the stored answer.
      publisher.SetFault("/login", {.cutAfter = 0});
      int signIns = 0;
      open(app, signIns);
      // Either state is allowed after a kill, but a remembered login must have its answer stored.
      // This can only hold if the answer reaches the disk before the login is saved.
      if (Preferences::Has(VeltorProductLoginBehaviour::loginPlayerPrefKey)) {
        EXPECT_TRUE(app.StepUntil([&] { return signIns == 1; }));
      } else {
        // Gives an automatic sign-in time to happen before its absence is checked.
        app.StepSeconds(0.5);
        EXPECT_EQ(signIns, 0);
      }
      publisher.ClearFaults();
      // The next attempt must start with nobody remembered, or a login saved in this one would be
      // found without its answer.
      Preferences::Remove(VeltorProductLoginBehaviour::loginPlayerPrefKey);
      Preferences::Remove(VeltorProductLoginBehaviour::pwdPlayerPrefKey);
    }
  }
}

}  // namespace
}  // namespace veltora

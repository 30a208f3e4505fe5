#include "shell/login/web_login.h"

#include <gmock/gmock.h>

#include "engine/system/preferences.h"
#include "support/sample_publisher.h"

namespace veltora {
namespace {

TEST(WebLogin, CanAskByQueryAndRememberNobody) {
  SamplePublisher publisher;
  publisher.Answer("/login", {.body = "{}"});
  TestApp app;
  publisher.Install(app);
  Preferences::SetString(VeltorProductLoginBehaviour::pwdPlayerPrefKey, "from an earlier run");
  app.Load(R"([{"template": "@ui/services"}, {"name": "Session", "components": {
      "WebServiceCacheFactory": {"cacheFolderSource": "LoginCache"},
      "VeltorProductLoginBehaviour": {"server": {"serverKeyName": "login"}, "wsCacheFactory": ".", "usePost": false,
                                      "autoConnectUser": false, "loginParameterName": "user"}}}])");
  const auto login = app.Find<VeltorProductLoginBehaviour>("Session");
  bool isIn = false;
  login->onLoginSucces.Add(login.Get(), [&] { isIn = true; });
  login->SetLoginField("demo");
  login->SetPasswordField("a&b");
  login->StartLogin();
  ASSERT_TRUE(app.StepUntil([&] { return isIn; }));
  EXPECT_EQ(publisher.Requests().at(0).target, "/login?user=demo&pwd=a%26b");
  EXPECT_FALSE(Preferences::Has(VeltorProductLoginBehaviour::pwdPlayerPrefKey));
  EXPECT_FALSE(app.log.Contains("a%26b"));
}

}  // namespace
}  // namespace veltora

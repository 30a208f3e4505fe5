#include "support/sample_publisher.h"

#include <map>

#include "engine/system/files.h"

namespace veltora {

SamplePublisher::SamplePublisher() {
  ServeFolder(Site());
  Handle("/login", [](ReceivedRequest request) {
    static const std::map<std::pair<std::string, std::string>, std::string> kPeople{
        {{"demo", "veltora"}, R"({"firstName": "Alex", "name": "Example"})"},
        {{kSecondLogin, kSecondPassword}, R"({"firstName": "Sam", "name": "Second"})"}};
    const auto person = kPeople.find({request.fields["login"], request.fields["pwd"]});
    return ServerAnswer{.body = person != kPeople.end() ? person->second : R"({"error": "WRONG_LOGIN"})"};
  });
}

void SamplePublisher::Install(TestApp& app) const { InstallServedFrom(app, Url("/")); }

void SamplePublisher::InstallServedFrom(TestApp& app, std::string_view address) {
  constexpr char kServerPaths[] = "resources/server_paths.asset.json";
  constexpr std::string_view kSampleAddress = "http://127.0.0.1:18470/";
  const Path authored = VELTORA_SOURCE_DIR "/sample/installation";
  std::string paths = ReadFile(authored / kServerPaths);
  app.Write(kServerPaths, paths.replace(paths.find(kSampleAddress), kSampleAddress.size(), address));
  app.Open(authored.string() + ":" VELTORA_BUILD_DIR "/sample/generated/installation");
}

Path SamplePublisher::Site() { return VELTORA_BUILD_DIR "/sample/site"; }

}  // namespace veltora

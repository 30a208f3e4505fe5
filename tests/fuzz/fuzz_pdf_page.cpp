// A page template of a product's quote, which the publisher's bundle brings, written out as a PDF by the converter at
// its root: its graphics and labels placed on the page, and the rows of a long column carried over further pages. The
// sample's installation lies beneath, so that the page finds its fonts, pictures and theme.
#include "engine/scene/scenes.h"
#include "fuzz_support.h"
#include "media/documents/ui_pdf_converter.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(pdf_page) {
  static TestApp& app = []() -> TestApp& {
    TestApp& started = fuzz::StartedApp();
    started.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    started.Write("input_pages.scene.json",
                  R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [{"template": "@input_page"}]}])");
    return started;
  }();
  app.Write("input_page.template.json", text);
  bool isLoaded = false;
  fuzz::Refusing([&] {
    Scenes().Load("input_pages", LoadMode::Single);
    isLoaded = true;
  });
  if (!isLoaded) return;
  app.Step(1);
  const std::vector<Ref<SceneObject>> pages = app.Find("Screen")->Children();
  const Ref<ScenixUiPdfConverter> converter = pages.empty() ? nullptr : pages.front()->Get<ScenixUiPdfConverter>();
  if (!converter) return;
  const RoutineHandle run = converter->Start(converter->Convert("Quote.pdf"));
  for (int frame = 0; frame < 20 && run.IsRunning(); ++frame) app.Step(1);
}

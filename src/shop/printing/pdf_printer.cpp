/*
 * Fills a copy of a page template with values looked up by key and converts that copy to a PDF
 * file. `Generate` gathers the providers, and `GenerateWithProviders` ends whatever ran before,
 * announces the start and launches the printer's own `Generation` routine. That routine awaits
 * `FillOrTell`, which runs `Fill` and turns an exception into a message for the person. The steps
 * share `pdf`, `waitPopup`, `currentGenerator` and `busy_`, and `Finish` is where they are cleared
 * and the end is announced. The previewing printer puts `Finish` off, so its copy outlives the
 * routine until it is shared, cancelled, replaced or disabled.
 */
#include "shop/printing/pdf_printer.h"

#include <algorithm>
#include <optional>

#include "configurator/previews/cam_preview.h"
#include "engine/core/boundary.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_object.h"
#include "engine/system/folders.h"
#include "engine/text/strings.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/text/label.h"
#include "media/documents/ui_pdf_converter.h"
#include "shop/basket/basket_pictures.h"
#include "shop/database/shop_manager.h"
#include "widgets/documents/document_behaviour.h"

namespace veltora {

// The reason goes to the log alone, together with the component's path; the dialog shows just the
// localized texts, so technical wording does not reach the person.
void TellPrintFailure(const Component& component, std::string_view reason, const LocalizedString& title,
                      const LocalizedString& text, const LocalizedString& button) {
  LogError("{}: {}", component.ObjectPath(), reason);
  InfoDialogSingleton::ShowDialog(title.Resolve(), text.Resolve(), {}, {button.Resolve()});
}

void AbstractPdfKeyProvider::Describe(TypeBuilder<AbstractPdfKeyProvider>& type) {
  type.Operations(OPERATION(HasKey), OPERATION(GetKey));
}

void MultiPdfProviderBehaviour::TextKey::Describe(TypeBuilder<TextKey>& type) {
  type.Name("TextKey");
  type.Fields(FIELD(key), FIELD(value));
}

void MultiPdfProviderBehaviour::CameraKey::Describe(TypeBuilder<CameraKey>& type) {
  type.Name("CameraKey");
  type.Fields(FIELD(key), FIELD(value), FIELD(width), FIELD(height), FIELD(AA_Values), FIELD(antiAliasing));
}

// Without a camera the result is an empty texture, not an exception. `GetKey` passes it on as a
// picture value, so the bound element loses its picture and the rest of the page is still made.
Ref<Texture> MultiPdfProviderBehaviour::CameraKey::GetTexture() const {
  if (!value) {
    LogError("The camera of the key \"{}\" is missing", key);
    return {};
  }
  return VeltoraCamPreview::RenderToTexture(*value, width, height, 24, antiAliasing);
}

void MultiPdfProviderBehaviour::TargetsPreviewKey::Describe(TypeBuilder<TargetsPreviewKey>& type) {
  type.Name("TargetsPreviewKey");
  type.Fields(FIELD(key), FIELD(targets), FIELD(rotation), FIELD(width), FIELD(height), FIELD(clearFlags), FIELD(color),
              FIELD(fov), FIELD(isolateObjects), FIELD(isolateCameraLayer), FIELD(AA_Values), FIELD(antiAliasing),
              FIELD(viewportCoverage));
}

Ref<Texture> MultiPdfProviderBehaviour::TargetsPreviewKey::GetTexture() const {
  VeltoraCamPreview::Options options;
  options.fov = fov;
  // `rotation` is kept as Euler degrees for editing, while the preview takes the converted
  // rotation.
  options.rotation = FromEuler(rotation);
  options.width = width;
  options.height = height;
  options.backgroundColor = color;
  options.clearFlag = clearFlags;
  options.antiAliasing = antiAliasing;
  options.isolateObjects = isolateObjects;
  options.layerBitToUse = isolateCameraLayer;
  options.viewportCoverage = viewportCoverage;
  options.isolateCamLayer = 0;
  return VeltoraCamPreview::Preview(targets, options);
}

void MultiPdfProviderBehaviour::Describe(TypeBuilder<MultiPdfProviderBehaviour>& type) {
  type.Base<AbstractPdfKeyProvider>();
  type.Fields(FIELD(textKeys), FIELD(cameraKeys), FIELD(targetPreviewKeys), FIELD(keepBasketPictures));
}

// The flag is read for listening as the component is enabled, so setting it later starts no
// listening until the next enabling. Lines already in the basket get their pictures at the first
// change after that.
void MultiPdfProviderBehaviour::OnEnabled() {
  if (keepBasketPictures)
    Listen(ShopManager::GetBasket().onBasketChange, &MultiPdfProviderBehaviour::KeepNewLinesPictures);
}

// Runs at each basket change and brings the kept pictures in step with the lines: pictures of
// lines that are gone are dropped first, then the missing ones are rendered. With two previews and
// three lines of which one is new, six lookups lead to two renders.
void MultiPdfProviderBehaviour::KeepNewLinesPictures() {
  BasketPictures::ForgetLinesGone();
  const Json& lines = ShopManager::GetBasket().GetItems();
  if (!lines.IsObject()) return;
  for (const JsonMember& line : lines.Members()) {
    for (const TargetsPreviewKey& preview : targetPreviewKeys) {
      // A picture already kept is left alone. Rendering it again would show the objects as they
      // are configured now, not as they were when the line was added.
      if (!BasketPictures::Find(preview.key, line.name))
        BasketPictures::Keep(preview.key, line.name, preview.GetTexture());
    }
  }
}

// Looks through the same three lists as `GetKey` but renders nothing, so asking is cheap even for
// cameras and previews.
bool MultiPdfProviderBehaviour::HasKey(const std::string& key) {
  const auto named = [&](const auto& entry) { return entry.key == key; };
  return std::ranges::any_of(textKeys, named) || std::ranges::any_of(cameraKeys, named) ||
         std::ranges::any_of(targetPreviewKeys, named);
}

// The lists are searched in the order texts, cameras, previews, and the first match ends the
// search. A key used in two lists therefore gives the text before the picture, and an unknown key
// gives the empty `PdfValue`, which a binding turns into a blank value.
PdfValue MultiPdfProviderBehaviour::GetKey(const std::string& key) {
  const auto named = [&](const auto& entry) { return entry.key == key; };
  if (const auto text = std::ranges::find_if(textKeys, named); text != textKeys.end()) return text->value.Value();
  if (const auto camera = std::ranges::find_if(cameraKeys, named); camera != cameraKeys.end()) {
    return camera->GetTexture();
  }
  if (const auto preview = std::ranges::find_if(targetPreviewKeys, named); preview != targetPreviewKeys.end()) {
    const Json& lines = ShopManager::GetBasket().GetItems();
    // The size is tested before `front()` is called, as an empty basket has no first line. When no
    // picture was kept for that line, the preview is rendered afresh below.
    if (keepBasketPictures && lines.IsObject() && lines.Size() > 0) {
      if (Ref<Texture> first = BasketPictures::Find(key, lines.Members().front().name)) return first;
    }
    return preview->GetTexture();
  }
  return {};
}

void AbstractBasePdfKeyBinding::Describe(TypeBuilder<AbstractBasePdfKeyBinding>& type) {
  type.Fields(FIELD(m_key));
  type.Properties(PROPERTY(Key));
  type.Operations(OPERATION(GetKeyType));
}

void PdfRawImageBinding::Describe(TypeBuilder<PdfRawImageBinding>& type) {
  type.Base<AbstractBasePdfKeyBinding>();
  type.Fields(FIELD(adjusteAspectRatio));
}

// An empty texture is set as well, which takes away the placeholder picture of the template. The
// fitter is touched only for a real picture with a height above zero, since the ratio divides by
// it.
void PdfRawImageBinding::BindKey(const Ref<RawImage>& target, const Ref<Texture>& value) {
  if (!target) {
    LogError("{} has no picture to fill", ObjectPath());
    return;
  }
  target->SetTexture(value);
  if (!adjusteAspectRatio || !value || value->Height() <= 0) return;
  if (const Ref<AspectFitter> fitter = Get<AspectFitter>()) {
    // The sides are converted before dividing: 1024 by 768 gives about 1.33, where whole numbers
    // would give 1.
    fitter->SetAspectRatio(static_cast<float>(value->Width()) / static_cast<float>(value->Height()));
  }
}

void PdfTextMeshBinding::Describe(TypeBuilder<PdfTextMeshBinding>& type) { type.Base<AbstractBasePdfKeyBinding>(); }

// A provider that knows the key but has no value arrives here as an empty string, so the
// template's sample text is cleared and not printed.
void PdfTextMeshBinding::BindKey(const Ref<RichLabel>& target, const std::string& value) {
  if (target) target->SetText(value);
}

void PdfUiTextBinding::Describe(TypeBuilder<PdfUiTextBinding>& type) { type.Base<AbstractBasePdfKeyBinding>(); }

void PdfUiTextBinding::BindKey(const Ref<Label>& target, const std::string& value) {
  if (target) target->SetText(value);
}

void PdfPrinterBase::Describe(TypeBuilder<PdfPrinterBase>& type) {
  type.Fields(FIELD(pdfTemplate), FIELD(pdfName), FIELD(abstractKeyProviders), FIELD(bindInactiveKey),
              FIELD(documentBehaviour), FIELD(showWaitingPopup), FIELD(popupTitle), FIELD(popupMessage),
              FIELD(failureTitle), FIELD(failureText), FIELD(failureButton), FIELD(onPdfGenerationStart),
              FIELD(onPdfGenerationDone));
  type.Operations(OPERATION(Generate), OPERATION(AddProvider), OPERATION(RemoveProvider));
}

// The order decides who wins: `ProcessProviders` lets a later provider overwrite an earlier one,
// so the configured providers prevail over those added while running. The list is a copy, so
// `AddProvider` and `RemoveProvider` affect the next generation, not the current one.
void PdfPrinterBase::Generate() {
  std::vector<Ref<AbstractPdfKeyProvider>> providers = keyProviders;
  for (const Ref<AbstractPdfKeyProvider>& provider : abstractKeyProviders) {
    if (provider) providers.push_back(provider);
  }
  GenerateWithProviders(std::move(providers));
}

// Asking while a document is being made replaces that generation; it does not queue. The order is
// release, checks, announcement, checks again, because listeners run in between and can change the
// printer's state.
void PdfPrinterBase::GenerateWithProviders(std::vector<Ref<AbstractPdfKeyProvider>> providers) {
  // A listener of the start that asks again is refused: two printers whose hooks print each other would otherwise
  // start each other without end.
  if (starting_) {
    LogWarning("{} is starting a document already and starts no other", ObjectPath());
    return;
  }
  Release();
  // Told that the generation before has ended, a listener may have started the next: two at once would fill and
  // convert each other's copy. The one it started stands for this call.
  if (busy_) return;
  // A printer switched off cannot run a generation: one said to start would never be said to end.
  if (!Owner().IsActiveInHierarchy()) {
    LogError("{} is switched off and makes no document", ObjectPath());
    return;
  }
  // Remembered so that only a change made by a listener counts. A printer whose component was
  // disabled beforehand, on an active object, may still generate.
  const bool wasEnabled = IsEnabled();
  {
    const ScopedFlag starting(starting_);
    onPdfGenerationStart.Raise();
  }
  // A listener that switched the printer off leaves nothing that could run the generation.
  if (!Owner().IsActiveInHierarchy() || (wasEnabled && !IsEnabled())) {
    LogError("{} was switched off as it started and makes no document", ObjectPath());
    return;
  }
  busy_ = true;
  currentGenerator = Start(Generation(std::move(providers)));
}

// A provider already in the list is not added again, so one `RemoveProvider` takes it out
// entirely.
void PdfPrinterBase::AddProvider(const Ref<AbstractPdfKeyProvider>& provider) {
  if (std::ranges::find(keyProviders, provider) == keyProviders.end()) keyProviders.push_back(provider);
}

void PdfPrinterBase::RemoveProvider(const Ref<AbstractPdfKeyProvider>& provider) { std::erase(keyProviders, provider); }

// Providers form the outer loop, so for a key known to several the last provider's value stays. A
// binding whose key nobody knows is not touched and keeps what the template shows. A value of the
// wrong kind throws from `Bind` and ends the whole filling.
void PdfPrinterBase::ProcessProviders(const std::vector<Ref<AbstractBasePdfKeyBinding>>& bindings,
                                      const std::vector<Ref<AbstractPdfKeyProvider>>& providers) {
  for (const Ref<AbstractPdfKeyProvider>& provider : providers) {
    if (!provider) continue;
    for (const Ref<AbstractBasePdfKeyBinding>& binding : bindings) {
      if (binding && provider->HasKey(binding->Key())) binding->Bind(*provider);
    }
  }
}

// Numbers are padded to a fixed width: month 3 and day 5 become "0305", and seven minutes past
// nine becomes "09h07m". A pattern without markers comes back unchanged.
std::string PdfPrinterBase::FileName(const std::string& pattern, const DateFields& now) {
  const std::string date = fmt::format("{:04}{:02}{:02}", now.year, now.month, now.day);
  const std::string time = fmt::format("{:02}h{:02}m", now.hour, now.minute);
  return ReplaceAll(ReplaceAll(pattern, "<Date>", date), "<Time>", time);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller awaits it, holding the path
Routine PdfPrinterBase::Fill(std::vector<Ref<AbstractPdfKeyProvider>> providers, std::string& path) {
  if (showWaitingPopup) {
    waitPopup = InfoDialogSingleton::ShowDialog(popupTitle.Resolve(), popupMessage.Resolve());
    const Ref<InfoDialogSingleton> dialogs = InfoDialogSingleton::Instance();
    // Both fades are waited out before the copy is made: fades of 0.3 and 0.2 seconds hold the
    // work back for half a second.
    if (dialogs) co_await Seconds(dialogs->dialogFadeTime + dialogs->backgroundFadeTime);
  }
  if (!pdfTemplate) throw std::runtime_error("The printer has no page template");
  pdf = Instantiate(pdfTemplate, Ref<SceneObject>(&Owner()));
  co_await NextFrame();
  if (!pdf) throw std::runtime_error("The page copy went away");
  const Ref<ScenixUiPdfConverter> converter = pdf->Get<ScenixUiPdfConverter>();
  if (!converter) throw std::runtime_error("The page template has no PDF converter at its root");
  std::vector<Ref<AbstractBasePdfKeyBinding>> bindings;
  // With `bindInactiveKey` off, elements hidden in the template are not filled.
  for (const Ref<SceneObject>& object : pdf->Subtree(bindInactiveKey ? Search::WithInactive : Search::ActiveOnly)) {
    for (Ref<AbstractBasePdfKeyBinding>& binding : object->GetAll<AbstractBasePdfKeyBinding>()) {
      bindings.push_back(std::move(binding));
    }
  }
  ProcessProviders(bindings, providers);
  // New texts and picture ratios can change sizes, so the layout is rebuilt after binding and
  // given a frame before the conversion.
  RebuildLayout(*pdf);
  co_await NextFrame();

  std::string written;
  // A name made after the time stands for one document: a second one in the same minute gets a name of its own. A
  // name without a marker is a file that each document replaces.
  const std::string name = FileName(pdfName, DateTime::Now().Fields());
  // The pattern is tested, not `name`, in which the markers have already been replaced.
  const bool dated = Contains(pdfName, "<Date>") || Contains(pdfName, "<Time>");
  co_await converter->Convert(dated ? UnusedTemporaryName(name) : name,
                              [&written](const std::string& file) { written = file; });
  if (written.empty()) throw std::runtime_error("The PDF could not be written");
  LogInfo("PDF DONE : {}", converter->currentPdfPath);
  // Whoever reads the template's own converter finds the file too.
  if (const Ref<ScenixUiPdfConverter> own = pdfTemplate->Get<ScenixUiPdfConverter>()) {
    own->currentPdfPath = converter->currentPdfPath;
  }
  path = converter->currentPdfPath;
}

// May be called repeatedly for one generation: the copy and dialog are taken away if present, and
// `busy_` lets only the first call announce the end. The flag falls before the hook is raised, so
// a listener can start the next document from inside it.
void PdfPrinterBase::Finish() {
  if (pdf) pdf->Destroy();
  pdf = {};
  if (waitPopup) waitPopup->Close();
  waitPopup.reset();
  currentGenerator = {};
  if (!busy_) return;
  busy_ = false;
  onPdfGenerationDone.Raise();
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller awaits it, holding the path
Routine PdfPrinterBase::FillOrTell(std::vector<Ref<AbstractPdfKeyProvider>> providers, std::string& path) {
  std::optional<std::string> failure;
  try {
    co_await Fill(std::move(providers), path);
  } catch (const Cancelled&) {
    // A stopped generation passes through here without a failure dialog, since nothing went wrong.
    throw;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure) co_return;
  // The callers recognise a failure by the empty path alone.
  path.clear();
  Fail(*failure);
}

void PdfPrinterBase::Fail(std::string_view reason) {
  // No document came of it: what waits for one is not told that it is there.
  busy_ = false;
  // The wait dialog closes before the message opens. The copy stays for now; the exit guard in
  // `Generation` calls `Finish`, which removes it and, with `busy_` already false, raises nothing.
  if (waitPopup) waitPopup->Close();
  waitPopup.reset();
  TellPrintFailure(*this, reason, failureTitle, failureText, failureButton);
}

void PdfPrinterBase::Release() {
  // A stopped generation ends on its own way out, and a listener told of that end may start the next one: that one is
  // left to run.
  RoutineHandle stopping = std::exchange(currentGenerator, {});
  stopping.Stop();
  if (currentGenerator.IsRunning()) return;
  // Needed for a preview, whose routine has ended but whose copy is still up. After a generation
  // that cleaned up while stopping, this finds nothing left to do.
  Finish();
}

void PdfPrinterBase::OnDisabled() { Finish(); }

void VeltoraPdfPrinter::Describe(TypeBuilder<VeltoraPdfPrinter>& type) {
  type.Base<PdfPrinterBase>();
  type.Fields(FIELD(autoShare));
}

// The guard calls `Finish` on each way out, be it success, failure or a stop. Sharing comes before
// it, so the copy and the wait dialog are still there when the file is handed over.
Routine VeltoraPdfPrinter::Generation(std::vector<Ref<AbstractPdfKeyProvider>> providers) {
  const OnExit finish([this] { Finish(); });
  // Read at the start, so changing `autoShare` during a generation affects the next one.
  const bool share = autoShare;
  std::string path;
  co_await FillOrTell(std::move(providers), path);
  if (path.empty()) co_return;
  if (share && documentBehaviour) documentBehaviour->ShareDocument(path);
}

void VeltoraPdfPrinterWithPreview::Describe(TypeBuilder<VeltoraPdfPrinterWithPreview>& type) {
  type.Base<PdfPrinterBase>();
  type.Fields(FIELD(actionPostGeneration));
  type.Operations(OPERATION(Share), OPERATION(CancelPreview));
}

Routine VeltoraPdfPrinterWithPreview::Generation(std::vector<Ref<AbstractPdfKeyProvider>> providers) {
  // Declared before the guard that refers to it, so it still exists when the guard runs.
  bool previewing = false;
  const OnExit finish([this, &previewing] {
    if (!previewing) Finish();
  });
  std::string path;
  co_await FillOrTell(std::move(providers), path);
  if (path.empty()) co_return;
  if (waitPopup) waitPopup->Close();
  waitPopup.reset();
  // Set only after success. The guard then skips `Finish`, leaving `pdf` in place and `busy_` set,
  // and `onPdfGenerationDone` waits until the preview is closed.
  previewing = true;
}

void VeltoraPdfPrinterWithPreview::Share() {
  // The copy exists before its file does, so a copy alone is not enough: while the routine runs
  // there is nothing finished to share.
  if (!pdf || IsGenerating()) return;
  if (documentBehaviour) {
    if (const Ref<ScenixUiPdfConverter> converter = pdf->Get<ScenixUiPdfConverter>()) {
      documentBehaviour->ShareDocument(converter->currentPdfPath);
    }
  }
  // The path has been read from the copy's converter by now, as closing the preview destroys the
  // copy. The preview closes even when there is nothing to share with.
  CancelPreview();
}

// Also stops a generation that is still running, not only a finished preview.
void VeltoraPdfPrinterWithPreview::CancelPreview() { Release(); }

}  // namespace veltora

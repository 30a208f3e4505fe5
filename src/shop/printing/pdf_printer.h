#pragma once

#include <variant>

#include "data/variables/references.h"
#include "engine/core/event_hook.h"
#include "engine/render/drawing/stage.h"
#include "engine/scene/component.h"
#include "engine/text/date_time.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "widgets/dialogs/info_dialog.h"

// PDF documents made from page templates: bindings mark the template's elements by key, providers give the values,
// and a printer fills a copy of the template and converts it.
namespace veltora {

class Camera;
class QelnDocumentBehaviour;
class ScenixUiPdfConverter;
class Texture;

/// Logs why a print or document failed and tells the person, in their language, with one button.
void TellPrintFailure(const Component& component, std::string_view reason, const LocalizedString& title,
                      const LocalizedString& text, const LocalizedString& button);

/// A value for a template element: nothing, a text or a picture.
using PdfValue = std::variant<std::monostate, std::string, Ref<Texture>>;

class IPdfKeyProvider {
 public:
  virtual ~IPdfKeyProvider() = default;
  virtual bool HasKey(const std::string& key) = 0;
  virtual PdfValue GetKey(const std::string& key) = 0;
};

class AbstractPdfKeyProvider : public Component, public IPdfKeyProvider {
 public:
  static void Describe(TypeBuilder<AbstractPdfKeyProvider>& type);
};

/// Texts of data references, renders of cameras and previews of scene objects, by key.
class MultiPdfProviderBehaviour final : public AbstractPdfKeyProvider {
 public:
  struct TextKey {
    std::string key;
    StringReference value;
    static void Describe(TypeBuilder<TextKey>& type);
  };
  struct CameraKey {
    std::string key;
    Ref<Camera> value;
    int width = 1024;
    int height = 1024;
    std::vector<int> AA_Values{1, 2, 4, 8};
    int antiAliasing = 2;

    Ref<Texture> GetTexture() const;
    static void Describe(TypeBuilder<CameraKey>& type);
  };
  struct TargetsPreviewKey {
    std::string key;
    std::vector<Ref<SceneObject>> targets;
    Vec3 rotation{0};  ///< Euler degrees of the view.
    int width = 1024;
    int height = 1024;
    ClearMode clearFlags = ClearMode::SolidColor;
    Color color{1, 1, 1, 1};
    float fov = 30;
    bool isolateObjects = true;
    int isolateCameraLayer = 31;  ///< The layer that the objects are moved to while rendered.
    std::vector<int> AA_Values{1, 2, 4, 8};
    int antiAliasing = 2;
    float viewportCoverage = 1;

    Ref<Texture> GetTexture() const;
    static void Describe(TypeBuilder<TargetsPreviewKey>& type);
  };

  std::vector<TextKey> textKeys;
  std::vector<CameraKey> cameraKeys;
  std::vector<TargetsPreviewKey> targetPreviewKeys;
  /// Each preview is also taken as a product first enters the basket, when its objects show it as it was configured;
  /// a page then shows the product of the basket's first line rather than whatever is shown when it is printed, and
  /// each line of the page can show its own (`ShopItemBinding::picture`).
  bool keepBasketPictures = false;

  bool HasKey(const std::string& key) override;
  PdfValue GetKey(const std::string& key) override;
  static void Describe(TypeBuilder<MultiPdfProviderBehaviour>& type);

 private:
  void OnEnabled() override;
  void KeepNewLinesPictures();
};

/// Marks an element of a page template with the key of its value.
class AbstractBasePdfKeyBinding : public Component {
 public:
  const std::string& Key() const { return m_key; }
  void SetKey(std::string key) { m_key = std::move(key); }
  /// The index of the value's kind in `PdfValue`.
  virtual std::size_t GetKeyType() const = 0;
  /// Puts the provider's value for the key into the element. A value of another kind throws.
  virtual void Bind(IPdfKeyProvider& provider) = 0;

  static void Describe(TypeBuilder<AbstractBasePdfKeyBinding>& type);

 private:
  std::string m_key;
};

template <class T, class V>
class BasePdfKeyBinding : public AbstractBasePdfKeyBinding {
 public:
  std::size_t GetKeyType() const override { return PdfValue(V{}).index(); }
  void Bind(IPdfKeyProvider& provider) override {
    const PdfValue value = provider.GetKey(Key());
    if (std::holds_alternative<std::monostate>(value)) {
      BindKey(Target(), V{});
    } else if (const V* typed = std::get_if<V>(&value)) {
      BindKey(Target(), *typed);
    } else {
      throw std::runtime_error("The value of the key \"" + Key() + "\" is of another kind than its element takes");
    }
  }
  Ref<T> Target() {
    if (!cachedTarget) cachedTarget = Get<T>();
    return cachedTarget;
  }

 protected:
  virtual void BindKey(const Ref<T>& target, const V& value) = 0;

 private:
  Ref<T> cachedTarget;
};

class PdfRawImageBinding final : public BasePdfKeyBinding<RawImage, Ref<Texture>> {
 public:
  bool adjusteAspectRatio = true;
  static void Describe(TypeBuilder<PdfRawImageBinding>& type);

 protected:
  void BindKey(const Ref<RawImage>& target, const Ref<Texture>& value) override;
};

class PdfTextMeshBinding final : public BasePdfKeyBinding<RichLabel, std::string> {
 public:
  static void Describe(TypeBuilder<PdfTextMeshBinding>& type);

 protected:
  void BindKey(const Ref<RichLabel>& target, const std::string& value) override;
};

class PdfUiTextBinding final : public BasePdfKeyBinding<Label, std::string> {
 public:
  static void Describe(TypeBuilder<PdfUiTextBinding>& type);

 protected:
  void BindKey(const Ref<Label>& target, const std::string& value) override;
};

/// What both printers share: the providers, the wait dialog, and the filled copy of the template under the printer.
class PdfPrinterBase : public Component {
 public:
  Ref<SceneObject> pdfTemplate;  ///< Its root carries a `ScenixUiPdfConverter`.
  std::string pdfName;           ///< "<Date>" becomes yyyyMMdd and "<Time>" HHhMMm.
  std::vector<Ref<AbstractPdfKeyProvider>> abstractKeyProviders;
  std::vector<Ref<AbstractPdfKeyProvider>> keyProviders;  ///< Added while running.
  bool bindInactiveKey = true;
  Ref<QelnDocumentBehaviour> documentBehaviour;
  bool showWaitingPopup = true;
  LocalizedString popupTitle;
  LocalizedString popupMessage;
  /// Shown, in place of whatever waits for the document, when none could be made.
  LocalizedString failureTitle = LocalizedString::Term("Something went wrong");
  LocalizedString failureText = LocalizedString::Term("The document could not be made.");
  LocalizedString failureButton = LocalizedString::Term("OK");
  EventHook<> onPdfGenerationStart;
  EventHook<> onPdfGenerationDone;

  void Generate();
  void GenerateWithProviders(std::vector<Ref<AbstractPdfKeyProvider>> providers);
  void AddProvider(const Ref<AbstractPdfKeyProvider>& provider);
  void RemoveProvider(const Ref<AbstractPdfKeyProvider>& provider);
  static void ProcessProviders(const std::vector<Ref<AbstractBasePdfKeyBinding>>& bindings,
                               const std::vector<Ref<AbstractPdfKeyProvider>>& providers);
  /// The file name for a moment.
  static std::string FileName(const std::string& pattern, const DateFields& now);
  bool IsGenerating() const { return currentGenerator.IsRunning(); }
  /// The filled copy while it exists.
  const Ref<SceneObject>& Copy() const { return pdf; }

  static void Describe(TypeBuilder<PdfPrinterBase>& type);

 protected:
  /// Shows the dialog, fills a copy and converts it; leaves the copy in `pdf` and gives the path, empty on failure.
  Routine Fill(std::vector<Ref<AbstractPdfKeyProvider>> providers, std::string& path);
  /// `Fill`, and on failure `Fail` with an empty path.
  Routine FillOrTell(std::vector<Ref<AbstractPdfKeyProvider>> providers, std::string& path);
  virtual Routine Generation(std::vector<Ref<AbstractPdfKeyProvider>> providers) = 0;
  /// Stops a generation, takes away its copy and dialog, and says so.
  void Release();
  /// Takes away the copy and the dialog, and says that the generation is over; nothing when there is none.
  void Finish();
  /// Ends a generation that made no document: logs why, tells the person, and leaves `onPdfGenerationDone` unraised.
  void Fail(std::string_view reason);
  void OnDisabled() override;

  RoutineHandle currentGenerator;
  InfoDialogHandle waitPopup;
  Ref<SceneObject> pdf;
  bool busy_ = false;      ///< From the start of a generation until it is released.
  bool starting_ = false;  ///< While the start of a generation is announced.
};

/// Converts the filled copy, removes it, and shares the file when asked.
class VeltoraPdfPrinter final : public PdfPrinterBase {
 public:
  bool autoShare = true;
  static void Describe(TypeBuilder<VeltoraPdfPrinter>& type);

 protected:
  Routine Generation(std::vector<Ref<AbstractPdfKeyProvider>> providers) override;
};

/// Leaves the filled copy on screen until the user shares or cancels it.
class VeltoraPdfPrinterWithPreview final : public PdfPrinterBase {
 public:
  enum class ActionPostGeneration { Preview = 0, AutoShare = 1, None = 2 };
  ActionPostGeneration actionPostGeneration = ActionPostGeneration::AutoShare;  ///< Kept; the preview always stays.

  void Share();
  void CancelPreview();
  static void Describe(TypeBuilder<VeltoraPdfPrinterWithPreview>& type);

 protected:
  Routine Generation(std::vector<Ref<AbstractPdfKeyProvider>> providers) override;
};

}  // namespace veltora

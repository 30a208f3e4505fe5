#pragma once

#include "engine/formats/csv.h"
#include "shop/mail/abstract_mail_sender.h"

namespace veltora {

class Button;
class Dropdown;
class InputFieldBase;
class ScenixUiPdfConverter;
class TextAsset;

/// The quote request: contact fields and a country, checked before the send button works, and a mail built from
/// templates to fixed recipients and the chosen country's address, with the last PDF attached as "Quote.pdf". The
/// texts and the country are remembered between uses.
///
/// The country list is CSV with a header row: identifier, English name, French name, address (columns may move).
class BrenmarFormCheck final : public AbstractMailSender {
 public:
  enum class SenderDataType { TEXT = 0, PHONE = 1, MAIL = 2 };

  struct SenderData {
    std::string key = "[[SENDER_SOMETHING]]";  ///< Replaced by the text; names its preference too.
    bool active = true;
    bool customRegex = false;
    SenderDataType type = SenderDataType::TEXT;
    std::string regex;
    Ref<InputFieldBase> tmInput;

    bool IsValid() const;
    void Save(std::string_view prefix) const;
    void Restore(std::string_view prefix) const;
    static void Describe(TypeBuilder<SenderData>& type);
  };

  std::vector<SenderData> datas;
  Ref<Dropdown> countryDropdown;
  Ref<TextAsset> countryListCsv;
  int englishColumnIndex = 1;
  int frenchColumnIndex = 2;
  int emailColumnIndex = 3;
  std::string bodyCountryKey = "{[COUNTRY]}";
  bool saveUserInput = true;
  std::string userInputPrefKeyPrefix = std::string(kInputPrefix);
  Ref<Button> sendButton;
  StringReference emailFrom;
  std::vector<StringReference> emailRecipient;
  std::vector<StringReference> ccEmailRecipient;
  std::vector<StringReference> cciEmailRecipient;
  StringReference emailSubject;
  Ref<TextAsset> emailBody;
  Ref<ScenixUiPdfConverter> pdfConverter;

  bool isSending() const { return isSending_; }
  void InitFunction();
  const std::vector<CsvRow>& CsvData();
  std::vector<std::string> GetCountryList();
  std::vector<std::string> GetOrderedCountryList();
  int DropdownCountryIndex() const;
  void SetDropdownCountryIndex(int index);
  std::string DropdownCountry();
  void SetDropdownCountry(const std::string& name);
  /// Null when no country is chosen or no row has the chosen name.
  const CsvRow* GetCurrentCountryRow();
  int CurrentCountryId();
  void SetCurrentCountryId(int id);

  std::string GetEmailFrom() override;
  std::vector<std::string> GetEmailRecipient() override;
  std::vector<std::string> GetCcEmailRecipient() override;
  std::vector<std::string> GetBccEmailRecipient() override;
  std::vector<MailAttachment> GetEmailAttachement() override;
  std::string GetMailBody() override;
  std::string GetMailSubject() override;

  /// What the keys of the kept input start with, unless the form names another beginning.
  static constexpr std::string_view kInputPrefix = "BrenmarAppQuoteForm_";
  /// Forgets what every form has kept of what was typed and chosen in it.
  static void ForgetKeptInput();

  static void Describe(TypeBuilder<BrenmarFormCheck>& type);

 protected:
  Routine OnWillStartSendEmailCoroutine() override;
  Routine OnWillEndSendEmailCoroutine() override;

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;
  int NameColumn() const;
  /// The key and the text of every active field.
  std::vector<std::pair<std::string, std::string>> FieldTexts() const;
  void SetSending(bool sending);

  std::optional<std::vector<CsvRow>> _csv;
  int filledColumn_ = -1;  ///< The column whose names the dropdown shows.
  bool isSending_ = false;
};

}  // namespace veltora

#include "shop/mail/quote_form.h"

#include <algorithm>
#include <charconv>

#include "engine/content/text_asset.h"
#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/system/preferences.h"
#include "engine/text/culture.h"
#include "engine/text/strings.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "media/documents/ui_pdf_converter.h"
#include "shop/mail/mail_sender.h"

namespace veltora {

namespace {

using Form = BrenmarFormCheck;

const std::string& Cell(const CsvRow& row, int column) {
  static const std::string kNone;
  return column >= 0 && static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : kNone;
}

std::vector<std::string> Values(const std::vector<StringReference>& references) {
  std::vector<std::string> values;
  values.reserve(references.size());
  for (const StringReference& reference : references) values.push_back(reference.Value());
  return values;
}

std::optional<int> ParseId(std::string_view text) {
  int value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

/// The preferences that the forms have written, one a line, so that they can be forgotten without the form.
constexpr std::string_view kKeptKeys = "QuoteFormsKeptInput";

void Remember(const std::string& key) {
  const std::string kept = Preferences::GetString(kKeptKeys);
  const std::vector<std::string> keys = Split(kept, '\n');
  if (std::ranges::find(keys, key) != keys.end()) return;
  Preferences::SetString(kKeptKeys, kept.empty() ? key : kept + "\n" + key);
}

}  // namespace

void Form::ForgetKeptInput() {
  const Preferences::Together together;
  for (const std::string& key : Split(Preferences::GetString(kKeptKeys), '\n')) {
    if (!key.empty()) Preferences::Remove(key);
  }
  // Releases before the list kept the input under these keys alone.
  for (const std::string& key : Preferences::Keys()) {
    if (key.starts_with(kInputPrefix)) Preferences::Remove(key);
  }
  Preferences::Remove(kKeptKeys);
}

bool Form::SenderData::IsValid() const {
  return IsValidFieldText(key, tmInput ? tmInput->Text() : std::string(), customRegex, regex, static_cast<int>(type));
}

void Form::SenderData::Save(std::string_view prefix) const {
  const std::string name = std::string(prefix) + key;
  Preferences::SetString(name, tmInput ? tmInput->Text() : std::string());
  Remember(name);
}

void Form::SenderData::Restore(std::string_view prefix) const {
  const std::string name = std::string(prefix) + key;
  // What a release before the list kept is listed now, to be forgotten with the rest.
  if (Preferences::Has(name)) Remember(name);
  if (tmInput) tmInput->SetText(Preferences::GetString(name));
}

void Form::SenderData::Describe(TypeBuilder<SenderData>& type) {
  type.Fields(FIELD(key), FIELD(active), FIELD(customRegex), FIELD(type), FIELD(regex), FIELD(tmInput));
}

void Form::Describe(TypeBuilder<Form>& type) {
  type.Base<AbstractMailSender>();
  type.Fields(FIELD(datas), FIELD(countryDropdown), FIELD(countryListCsv), FIELD(englishColumnIndex),
              FIELD(frenchColumnIndex), FIELD(emailColumnIndex), FIELD(bodyCountryKey), FIELD(saveUserInput),
              FIELD(userInputPrefKeyPrefix), FIELD(sendButton), FIELD(emailFrom), FIELD(emailRecipient),
              FIELD(ccEmailRecipient), FIELD(cciEmailRecipient), FIELD(emailSubject), FIELD(emailBody),
              FIELD(pdfConverter));
  type.Properties(PROPERTY(DropdownCountryIndex), PROPERTY(DropdownCountry), PROPERTY(CurrentCountryId));
  type.Operations(OPERATION(InitFunction), OPERATION(CsvData), OPERATION(GetCountryList),
                  OPERATION(GetOrderedCountryList), OPERATION(GetCurrentCountryRow));
}

int Form::NameColumn() const {
  const std::string& code = Localization().CurrentLanguageCode();
  const std::string_view language = std::string_view(code).substr(0, code.find_first_of(" -_/\\"));
  return EqualsIgnoreCase(language, "en") ? englishColumnIndex : frenchColumnIndex;
}

const std::vector<CsvRow>& Form::CsvData() {
  if (!_csv) _csv = countryListCsv ? ParseCsv(countryListCsv->text) : std::vector<CsvRow>();
  return *_csv;
}

std::vector<std::string> Form::GetCountryList() {
  std::vector<std::string> names;
  const std::vector<CsvRow>& rows = CsvData();
  const int column = NameColumn();
  for (std::size_t row = 1; row < rows.size(); ++row) {
    const std::string& name = Cell(rows[row], column);
    if (!Trim(name).empty()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> Form::GetOrderedCountryList() {
  std::vector<std::string> names = GetCountryList();
  std::ranges::stable_sort(names, CultureLess());
  return names;
}

void Form::InitFunction() {
  CsvData();
  filledColumn_ = NameColumn();
  if (countryDropdown) {
    std::vector<DropdownOption> options;
    for (std::string& name : GetOrderedCountryList()) options.push_back({.text = std::move(name)});
    countryDropdown->SetOptions(std::move(options));
    // The list is sorted for finding a name, but the file's first country is the one that most people choose.
    const std::vector<std::string> listed = GetCountryList();
    if (!listed.empty()) SetDropdownCountry(listed.front());
  }
  if (!saveUserInput) return;
  for (const SenderData& data : datas) {
    if (data.active) data.Restore(userInputPrefKeyPrefix);
  }
  const std::string countryKey = userInputPrefKeyPrefix + bodyCountryKey;
  if (Preferences::Has(countryKey)) {
    Remember(countryKey);
    SetCurrentCountryId(Preferences::GetInt(countryKey));
  }
}

int Form::DropdownCountryIndex() const { return countryDropdown ? countryDropdown->Value() : -1; }

void Form::SetDropdownCountryIndex(int index) {
  if (countryDropdown) countryDropdown->SetValue(index);
}

std::string Form::DropdownCountry() {
  if (!countryDropdown) return {};
  const std::vector<DropdownOption>& options = countryDropdown->Options();
  const int index = countryDropdown->Value();
  return index >= 0 && static_cast<std::size_t>(index) < options.size() ? options[static_cast<std::size_t>(index)].text
                                                                        : std::string();
}

void Form::SetDropdownCountry(const std::string& name) {
  if (!countryDropdown) return;
  const std::vector<DropdownOption>& options = countryDropdown->Options();
  const auto found = std::ranges::find(options, name, &DropdownOption::text);
  if (found != options.end()) countryDropdown->SetValue(static_cast<int>(found - options.begin()));
}

const CsvRow* Form::GetCurrentCountryRow() {
  // The names on show came from the column read when the dropdown was filled, whatever the language is now.
  const int column = filledColumn_ >= 0 ? filledColumn_ : NameColumn();
  const std::string name = DropdownCountry();
  // With nothing chosen, a row without a name is no country either: the list never offers it.
  if (Trim(name).empty()) return nullptr;
  const std::vector<CsvRow>& rows = CsvData();
  for (std::size_t row = 1; row < rows.size(); ++row) {
    if (Cell(rows[row], column) == name) return &rows[row];
  }
  return nullptr;
}

int Form::CurrentCountryId() {
  const CsvRow* row = GetCurrentCountryRow();
  if (!row) return -1;
  return ParseId(Trim(Cell(*row, 0))).value_or(-1);
}

void Form::SetCurrentCountryId(int id) {
  const std::string text = std::to_string(id);
  const int column = filledColumn_ >= 0 ? filledColumn_ : NameColumn();
  for (const CsvRow& row : CsvData()) {
    if (Cell(row, 0) == text) {
      SetDropdownCountry(Cell(row, column));
      return;
    }
  }
  // The identifier was stored as the number the row's cell reads as, so "004" or " 4" comes back as 4: find the
  // row by that number too, or the remembered country would be lost.
  const std::vector<CsvRow>& rows = CsvData();
  for (std::size_t row = 1; row < rows.size(); ++row) {
    if (ParseId(Trim(Cell(rows[row], 0))) == id) {
      SetDropdownCountry(Cell(rows[row], column));
      return;
    }
  }
}

std::string Form::GetEmailFrom() { return emailFrom.Value(); }

std::vector<std::string> Form::GetEmailRecipient() {
  std::vector<std::string> recipients = Values(emailRecipient);
  // A country without an address of its own leaves the quote to the fixed recipients, where an empty address would
  // stop the whole send.
  if (const CsvRow* row = GetCurrentCountryRow(); row && !Trim(Cell(*row, emailColumnIndex)).empty()) {
    recipients.push_back(Cell(*row, emailColumnIndex));
  }
  return recipients;
}

std::vector<std::string> Form::GetCcEmailRecipient() { return Values(ccEmailRecipient); }
std::vector<std::string> Form::GetBccEmailRecipient() { return Values(cciEmailRecipient); }

std::vector<MailAttachment> Form::GetEmailAttachement() {
  if (!pdfConverter || pdfConverter->currentPdfPath.empty() || !FileExists(pdfConverter->currentPdfPath)) return {};
  return {MailAttachment{.fileName = "Quote.pdf", .content = ReadFile(pdfConverter->currentPdfPath)}};
}

std::vector<std::pair<std::string, std::string>> Form::FieldTexts() const {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const SenderData& data : datas) {
    if (data.active) keys.emplace_back(data.key, data.tmInput ? data.tmInput->Text() : "");
  }
  return keys;
}

std::string Form::GetMailSubject() { return ReplaceKeys(emailSubject.Value(), FieldTexts()); }

std::string Form::GetMailBody() {
  // One pass for the fields and the country, so a placeholder typed into a field is sent as typed.
  std::vector<std::pair<std::string, std::string>> keys = FieldTexts();
  if (const CsvRow* row = GetCurrentCountryRow()) keys.emplace_back(bodyCountryKey, Cell(*row, englishColumnIndex));
  return ReplaceKeys(emailBody ? emailBody->text : std::string(), keys);
}

void Form::SetSending(bool sending) {
  isSending_ = sending;
  if (sendButton) sendButton->SetInteractable(!sending);
}

Routine Form::OnWillStartSendEmailCoroutine() {
  SetSending(true);
  co_return;
}

Routine Form::OnWillEndSendEmailCoroutine() {
  SetSending(false);
  co_return;
}

void Form::OnEnabled() {
  AbstractMailSender::OnEnabled();
  InitFunction();
  if (sendButton) {
    sendButton->SetInteractable(false);
    Listen(sendButton->onClick, &Form::SendEmail);
  }
}

void Form::OnFrame() {
  if (!sendButton || isSending_) return;
  sendButton->SetInteractable(
      std::ranges::all_of(datas, [](const SenderData& data) { return !data.active || data.IsValid(); }));
}

void Form::OnDisabled() {
  // A send stopped by the disable never reaches its end hook.
  isSending_ = false;
  if (!saveUserInput) return;
  // What one person typed is kept whole, or not at all: never someone's name with the address kept from before.
  const Preferences::Together typedTogether;
  for (const SenderData& data : datas) {
    if (data.active) data.Save(userInputPrefKeyPrefix);
  }
  if (const CsvRow* row = GetCurrentCountryRow()) {
    if (const std::optional<int> id = ParseId(Trim(Cell(*row, 0)))) {
      const std::string name = userInputPrefKeyPrefix + bodyCountryKey;
      Preferences::SetInt(name, *id);
      Remember(name);
    }
  }
}

}  // namespace veltora

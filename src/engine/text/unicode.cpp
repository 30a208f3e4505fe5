#include "engine/text/unicode.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/idna.h>
#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "engine/core/log.h"

namespace veltora {
namespace {

void Check(UErrorCode status) {
  if (U_FAILURE(status)) throw Error("The Unicode library failed: {}", u_errorName(status));
}

UChar32 Signed(char32_t codePoint) { return static_cast<UChar32>(codePoint); }

template <class Map>
std::string MapCodePoints(std::string_view text, Map map) {
  std::string mapped;
  mapped.reserve(text.size());
  for (std::size_t next = 0; next < text.size();) AppendUtf8(mapped, map(Signed(NextCodePoint(text, next))));
  return mapped;
}

template <class Factory>
std::unique_ptr<icu::BreakIterator> MakeIterator(Factory factory) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(factory(icu::Locale::getRoot(), status));
  Check(status);
  return iterator;
}

void AppendBoundaries(icu::BreakIterator& iterator, std::string_view text, std::vector<std::size_t>& boundaries) {
  if (text.empty()) return;
  UErrorCode status = U_ZERO_ERROR;
  // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): the length goes with it
  const icu::LocalUTextPointer source(utext_openUTF8(nullptr, text.data(), std::ssize(text), &status));
  iterator.setText(source.getAlias(), status);
  Check(status);
  for (int at = iterator.next(); at != icu::BreakIterator::DONE; at = iterator.next()) boundaries.push_back(at);
}

std::string DecodeUtf16(std::string_view bytes, const char* encoding) {
  std::string text;
  return icu::UnicodeString(bytes.data(), static_cast<int>(bytes.size()), encoding).toUTF8String(text);
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& offset) {
  if (offset >= text.size()) return 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data()) + offset;
  const int available = static_cast<int>(std::min<std::size_t>(text.size() - offset, U8_MAX_LENGTH));
  int used = 0;
  UChar32 codePoint = 0;
  U8_NEXT_OR_FFFD(bytes, used, available, codePoint);  // NOLINT(bugprone-inc-dec-in-conditions): the library's macro
  offset += used;
  return codePoint;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint > UCHAR_MAX_VALUE || U_IS_SURROGATE(codePoint)) codePoint = kReplacementCharacter;
  char bytes[U8_MAX_LENGTH];
  int size = 0;
  U8_APPEND_UNSAFE(bytes, size, codePoint);
  text.append(bytes, size);
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string codePoints;
  for (std::size_t next = 0; next < text.size();) codePoints += NextCodePoint(text, next);
  return codePoints;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string text;
  for (const char32_t codePoint : codePoints) AppendUtf8(text, codePoint);
  return text;
}

std::string EncodeUtf8(char32_t codePoint) { return EncodeUtf8(std::u32string_view(&codePoint, 1)); }

std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), "UTF-16LE");
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), "UTF-16BE");
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return MapCodePoints(bytes, [](UChar32 codePoint) { return codePoint; });
}

bool IsWhiteSpace(char32_t codePoint) { return u_isUWhiteSpace(Signed(codePoint)); }
bool IsLetterOrDigit(char32_t codePoint) { return u_isalnum(Signed(codePoint)); }
bool IsControl(char32_t codePoint) { return u_charType(Signed(codePoint)) == U_CONTROL_CHAR; }
bool IsMark(char32_t codePoint) { return (U_GET_GC_MASK(Signed(codePoint)) & U_GC_M_MASK) != 0; }
bool IsDefaultIgnorable(char32_t codePoint) {
  return u_hasBinaryProperty(Signed(codePoint), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

char32_t MirroredInRightToLeft(char32_t codePoint) { return u_charMirror(Signed(codePoint)); }

char32_t ToLower(char32_t codePoint) { return u_tolower(Signed(codePoint)); }
char32_t ToUpper(char32_t codePoint) { return u_toupper(Signed(codePoint)); }
std::string ToLower(std::string_view text) { return MapCodePoints(text, u_tolower); }
std::string ToUpper(std::string_view text) { return MapCodePoints(text, u_toupper); }

namespace {

icu::UnicodeString ValidUnicode(std::string_view text) {
  const std::string valid = MapCodePoints(text, [](UChar32 codePoint) { return codePoint; });
  return icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<int>(valid.size())));
}

std::string Composed(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
  Check(status);
  const icu::UnicodeString normal = composed->normalize(text, status);
  Check(status);
  std::string result;
  return normal.toUTF8String(result);
}

}  // namespace

std::string FoldCase(std::string_view text) {
  // Folded in full, so that "ß" is "ss" as in "STRASSE", and composed, so that an accent written apart from its letter
  // is the same as the accented letter.
  icu::UnicodeString folded = ValidUnicode(text);
  folded.foldCase(U_FOLD_CASE_DEFAULT);
  return Composed(folded);
}

std::string ComposeCharacters(std::string_view text) { return Composed(ValidUnicode(text)); }

/// Checked in place: a text may be large, and a copy of it in code points four times larger still.
bool IsUtf8(std::string_view bytes) {
  constexpr std::string_view kWrittenReplacement = "\xEF\xBF\xBD";
  for (std::size_t next = 0; next < bytes.size();) {
    const std::size_t at = next;
    if (NextCodePoint(bytes, next) == kReplacementCharacter && bytes.substr(at, next - at) != kWrittenReplacement) {
      return false;
    }
  }
  return true;
}

std::string ComposedFileName(std::string_view name) {
  return IsUtf8(name) ? ComposeCharacters(name) : std::string(name);
}

std::vector<std::size_t> GraphemeBoundaries(std::string_view text) {
  // Making an iterator costs far more than using one.
  thread_local const auto iterator = MakeIterator(icu::BreakIterator::createCharacterInstance);
  std::vector<std::size_t> boundaries{0};
  AppendBoundaries(*iterator, text, boundaries);
  return boundaries;
}

std::vector<std::size_t> LineBreakOpportunities(std::string_view text) {
  thread_local const auto iterator = MakeIterator(icu::BreakIterator::createLineInstance);
  std::vector<std::size_t> boundaries;
  AppendBoundaries(*iterator, text, boundaries);
  return boundaries;
}

std::vector<BidiRun> BidiRuns(std::string_view line) {
  if (line.empty()) return {};
  constexpr std::uint8_t kFirstRightToLeftLeadByte = 0xD6;
  if (std::ranges::all_of(line, [](std::uint8_t byte) { return byte < kFirstRightToLeftLeadByte; })) {
    return {{0, line.size(), false}};
  }

  icu::UnicodeString units;
  std::vector<std::size_t> offsetOfUnit;
  for (std::size_t next = 0; next < line.size();) {
    const std::size_t start = next;
    units.append(Signed(NextCodePoint(line, next)));
    offsetOfUnit.resize(units.length(), start);
  }
  offsetOfUnit.push_back(line.size());

  UErrorCode status = U_ZERO_ERROR;
  const icu::LocalUBiDiPointer bidi(ubidi_open());
  ubidi_setPara(bidi.getAlias(), units.getBuffer(), units.length(), UBIDI_DEFAULT_LTR, nullptr, &status);
  const int count = ubidi_countRuns(bidi.getAlias(), &status);
  Check(status);

  std::vector<BidiRun> runs;
  for (int run = 0; run < count; ++run) {
    int first = 0;
    int length = 0;
    const bool rightToLeft = ubidi_getVisualRun(bidi.getAlias(), run, &first, &length) == UBIDI_RTL;
    runs.push_back({offsetOfUnit.at(first), offsetOfUnit.at(first + length) - offsetOfUnit.at(first), rightToLeft});
  }
  return runs;
}

std::optional<std::string> DomainToAscii(std::string_view domain) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::IDNA> idna(
      icu::IDNA::createUTS46Instance(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, status));
  Check(status);
  std::string ascii;
  icu::StringByteSink sink(&ascii);
  icu::IDNAInfo info;
  idna->nameToASCII_UTF8(icu::StringPiece(domain.data(), static_cast<int>(domain.size())), sink, info, status);
  if (U_FAILURE(status) || info.hasErrors()) return std::nullopt;
  return ascii;
}

}  // namespace veltora

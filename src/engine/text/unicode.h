#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8 and offsets count bytes. Invalid bytes never fail: they read as U+FFFD.
namespace veltora {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Reads the code point at `offset` and moves past it. At the end of the text it gives 0 and stays.
char32_t NextCodePoint(std::string_view text, std::size_t& offset);
void AppendUtf8(std::string& text, char32_t codePoint);
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view codePoints);
std::string EncodeUtf8(char32_t codePoint);
/// Valid UTF-8 from the bytes of a text file: a byte order mark is dropped, and one for UTF-16 is obeyed.
std::string DecodeText(std::string_view bytes);

bool IsWhiteSpace(char32_t codePoint);
bool IsLetterOrDigit(char32_t codePoint);
bool IsControl(char32_t codePoint);
/// A mark that belongs to the letter before it: an accent written apart, a vowel sign, a virama.
bool IsMark(char32_t codePoint);
/// A character with no look of its own, such as a joiner, a soft hyphen or a direction mark: a text drawn without
/// the rules of its script leaves it out.
bool IsDefaultIgnorable(char32_t codePoint);

/// The character drawn in its place in a stretch from right to left: a bracket's other half, or itself.
char32_t MirroredInRightToLeft(char32_t codePoint);

/// The same in every culture. `Culture` has the forms for text that a person reads.
char32_t ToLower(char32_t codePoint);
char32_t ToUpper(char32_t codePoint);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
/// A form in which texts that differ only by case are equal.
std::string FoldCase(std::string_view text);
/// The composed form (NFC), in which an accent written apart from its letter is the accented letter: "e" followed by
/// U+0308 and "ë" are one text, as a person reads them.
std::string ComposeCharacters(std::string_view text);
/// Whether the bytes are UTF-8 throughout; a U+FFFD written out is UTF-8 too.
bool IsUtf8(std::string_view bytes);
/// A file's name composed, so that however a system spelt its accents it is one name; a name that is not UTF-8, as
/// older systems wrote names in their own code page, stays as it is, naming its own file and no other.
std::string ComposedFileName(std::string_view name);

/// Where a caret may stand: 0, then the end of each character as a reader sees it.
std::vector<std::size_t> GraphemeBoundaries(std::string_view text);
/// The offsets at which a new line may start, and the end of the text.
std::vector<std::size_t> LineBreakOpportunities(std::string_view text);

struct BidiRun {
  std::size_t start = 0;
  std::size_t length = 0;
  bool rightToLeft = false;

  friend bool operator==(const BidiRun&, const BidiRun&) = default;
};
/// The stretches of one direction in a line, from left to right on screen. The first strong letter sets the line's
/// direction.
std::vector<BidiRun> BidiRuns(std::string_view line);

/// The ASCII (IDNA) form of a domain name, or none when the name is not allowed.
std::optional<std::string> DomainToAscii(std::string_view domain);

}  // namespace veltora

/*
 * Turns UTF-8 text with tags into code points, where a character points at the style in force when
 * it was read. The reader walks the text once: an accepted tag changes the open depths or stacks,
 * and `Restyle` then adds a style built from all of them, while anything else is decoded and
 * appended with the latest style. `StripMarkup` runs the same parse and encodes the characters
 * again, so both agree on what counts as a tag.
 */
#include "engine/text/markup.h"

#include <unicode/utf8.h>

#include <charconv>
#include <map>

namespace veltora {
namespace {

constexpr std::size_t kLongestTag = 2048;
constexpr float kScriptSize = 0.65f;

struct TagSize {
  float factor, offset;
};

// A sign makes the size relative to the label's: "+50%" gives factor 0.5 + 1 = 1.5, "-20%" gives
// 0.8, and "+4" gives factor 1 with offset 4. Without a sign, "20" gives factor 0 and offset 20,
// so the label's own size drops out.
std::optional<TagSize> ParseSize(std::string_view value) {
  const bool relative = value.starts_with('+') || value.starts_with('-');
  // `from_chars` takes a leading minus but no plus.
  if (value.starts_with('+')) value.remove_prefix(1);
  float number = 0;
  const char* end = value.data() + value.size();
  // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): from_chars takes the bounds
  const auto [rest, error] = std::from_chars(value.data(), end, number);
  // `from_chars` also reads "inf" and "nan", which are no sizes.
  if (error != std::errc() || !std::isfinite(number)) return std::nullopt;
  const std::string_view unit(rest, end);
  if (unit == "%") return TagSize{number / 100 + relative, 0};
  if (unit == "em" || unit == "e") return TagSize{number + relative, 0};
  if (unit.empty() || unit == "px") return TagSize{relative ? 1.0f : 0.0f, number};
  return std::nullopt;
}

std::string_view Unquoted(std::string_view value) {
  const bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
  return quoted ? value.substr(1, value.size() - 2) : value;
}

/// Each kind of tag nests by itself, so tags that cross each other still end where they say.
class MarkupReader {
 public:
  explicit MarkupReader(FontStyle base) : base_(base) { Restyle(); }

  StyledText Read(std::string_view text, bool tags) && {
    while (!text.empty()) {
      if (tags && text.front() == '<') {
        // The search stops at the next '<' as well, so in "a < b <i>" the first '<' stays text and
        // the tag after it is still read.
        const std::size_t end = text.substr(0, kLongestTag).find_first_of("<>", 1);
        if (end != text.npos && text[end] == '>' && Apply(text.substr(1, end - 1))) {
          text.remove_prefix(end + 1);
          Restyle();
          continue;
        }
      }
      int used = 0;
      UChar32 character = 0;
      const int available = std::min<std::size_t>(text.size(), U8_MAX_LENGTH);
      // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions): the library's macro
      U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), used, available, character);
      Append(character);
      text.remove_prefix(used);
    }
    return std::move(result_);
  }

 private:
  void Append(char32_t character) {
    result_.characters.push_back(character);
    // The constructor adds the first style, so there is one to point at before any tag is read.
    result_.styleOf.push_back(result_.styles.size() - 1);
  }

  bool Apply(std::string_view tag) {
    // The '#' stays part of the value, and "</color>" closes this form too.
    if (!literal_ && tag.starts_with('#')) return Open("color", tag);
    const std::size_t equals = tag.find('=');
    std::string name(tag.substr(0, equals));
    for (char& letter : name) letter = std::tolower(static_cast<unsigned char>(letter));
    if (literal_ && name != "/noparse") return false;
    if (name.starts_with('/')) return Close(name.substr(1));
    return Open(name, equals == tag.npos ? "" : Unquoted(tag.substr(equals + 1)));
  }

  bool Open(const std::string& name, std::string_view value) {
    if (const auto depth = depths_.find(name); depth != depths_.end()) {
      ++depth->second;
    } else if (name == "br" || name == "br/") {
      Append(U'\n');
    } else if (name == "noparse") {
      literal_ = true;
    } else if (name == "link") {
      // The index is taken before the entry is added, so it is that of the new link.
      links_.push_back(result_.links.size());
      result_.links.emplace_back(value);
    } else if (const auto color = name == "color" ? ParseHtmlColor(value) : std::nullopt) {
      colors_.push_back(*color);
    } else if (const auto size = name == "size" ? ParseSize(value) : std::nullopt) {
      sizes_.push_back(*size);
    } else {
      return false;
    }
    return true;
  }

  bool Close(const std::string& name) {
    const auto pop = [](auto& stack) {
      if (!stack.empty()) stack.pop_back();
      // True even when the stack was empty, so that a closing tag without a partner vanishes
      // instead of showing as text.
      return true;
    };
    if (name == "color") return pop(colors_);
    if (name == "size") return pop(sizes_);
    if (name == "link") return pop(links_);
    if (name == "noparse") {
      literal_ = false;
      return true;
    }
    const auto depth = depths_.find(name);
    if (depth == depths_.end()) return false;
    // Without the floor at 0, "</b><b>x" would go to -1 and back to 0, and x would not be bold.
    depth->second = std::max(0, depth->second - 1);
    return true;
  }

  void Restyle() {
    CharacterStyle style{.font = base_};
    if (depths_["b"]) style.font = style.font | FontStyle::Bold;
    if (depths_["i"]) style.font = style.font | FontStyle::Italic;
    if (depths_["u"]) style.font = style.font | FontStyle::Underline;
    if (depths_["s"]) style.font = style.font | FontStyle::Strikethrough;
    if (!colors_.empty()) style.color = colors_.back();
    if (!links_.empty()) style.link = links_.back();
    if (!sizes_.empty()) {
      style.sizeFactor = sizes_.back().factor;
      style.sizeOffset = sizes_.back().offset;
    }
    // Both parts of the size shrink: <size=20> inside <sub> gives factor 0 and offset 20 * 0.65 =
    // 13. Nesting does not shrink further, and `sup` decides the rise when both are open.
    if (depths_["sub"] || depths_["sup"]) {
      style.sizeFactor *= kScriptSize;
      style.sizeOffset *= kScriptSize;
      style.rise = depths_["sup"] ? 0.5f : -0.2f;
    }
    result_.styles.push_back(style);
  }

  FontStyle base_;
  StyledText result_;
  // The keys are the full set of plain style tags. `Open` and `Close` use `find`, so another name
  // is not added here but rejected.
  std::map<std::string, int> depths_{{"b", 0}, {"i", 0}, {"u", 0}, {"s", 0}, {"sub", 0}, {"sup", 0}};
  std::vector<Color> colors_;
  std::vector<TagSize> sizes_;
  std::vector<int> links_;
  bool literal_ = false;
};

}  // namespace

StyledText ParseMarkup(std::string_view text, bool tags, FontStyle base) { return MarkupReader(base).Read(text, tags); }

std::string StripMarkup(std::string_view text) {
  std::string plain;
  for (const char32_t character : ParseMarkup(text, true).characters) {
    std::uint8_t bytes[U8_MAX_LENGTH];
    int length = 0;
    // The macro checks no bounds; the buffer has room for the longest sequence, and the decoder
    // has already replaced bad input by U+FFFD.
    U8_APPEND_UNSAFE(bytes, length, character);
    plain.append(bytes, bytes + length);
  }
  return plain;
}

}  // namespace veltora

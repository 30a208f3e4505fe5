// Turns text into a `Json` tree and back. This is the only file that sees the JSON library.
#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/formats/json.h"

namespace veltora {
namespace {

using LibraryJson = nlohmann::ordered_json;

/// The parser does not say where its tokens are, so this follows it through the text, one accepted token at a time.
class TokenLocator {
 public:
  explicit TokenLocator(std::string_view text) : text_(text), offset_(text.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

  TextPosition Next() {
    SkipSeparators();
    const TextPosition start = position_;
    MoveTo(EndOfToken());
    return start;
  }

  TextPosition MoveTo(std::size_t offset) {
    for (offset = std::min(offset, text_.size()); offset_ < offset; ++offset_) {
      const bool continuesCharacter = (text_[offset_] & 0xC0) == 0x80;
      if (text_[offset_] == '\n') {
        position_ = {position_.line + 1, 1};
      } else if (!continuesCharacter) {
        ++position_.column;
      }
    }
    return position_;
  }

 private:
  void SkipSeparators() {
    while (true) {
      MoveTo(text_.find_first_not_of(std::string_view(" \t\r\n,:\0", 7), offset_));
      const std::string_view rest = text_.substr(offset_);
      if (rest.starts_with("//")) {
        // The parser ends a line's comment at a NUL too, and reads on after it, as after a line's end.
        MoveTo(text_.find_first_of(std::string_view("\r\n\0", 3), offset_));
      } else if (rest.starts_with("/*")) {
        const std::size_t end = text_.find("*/", offset_ + 2);
        MoveTo(end == std::string_view::npos ? text_.size() : end + 2);
      } else {
        return;
      }
    }
  }

  std::size_t EndOfToken() const {
    if (offset_ >= text_.size()) return offset_;
    const char first = text_[offset_];
    if (first == '{' || first == '}' || first == '[' || first == ']') return offset_ + 1;
    if (first != '"') return text_.find_first_of(" \t\r\n,]}/", offset_);
    std::size_t end = offset_ + 1;
    while (end < text_.size() && text_[end] != '"') end += text_[end] == '\\' ? 2 : 1;
    return end + 1;
  }

  std::string_view text_;
  std::size_t offset_;
  TextPosition position_{1, 1};
};

/// Gathers the items and members of the open containers on two stacks, and gives each container its exact size once
/// it closes: one allocation each, and no memory left over.
class TreeBuilder final : public nlohmann::json_sax<LibraryJson> {
 public:
  TreeBuilder(std::string_view text, int maxDepth) : locator_(text), maxDepth_(maxDepth) {}

  Json TakeRoot() { return std::move(root_); }

  bool null() override { return Add(nullptr); }
  bool boolean(bool value) override { return Add(value); }
  bool number_integer(number_integer_t value) override { return Add(value); }
  bool number_unsigned(number_unsigned_t value) override { return Add(value); }
  bool number_float(number_float_t value, const string_t&) override { return Add(value); }
  bool string(string_t& value) override { return Add(std::move(value)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    name_ = std::move(name);
    namePosition_ = locator_.Next();
    return true;
  }

  bool parse_error(std::size_t charactersRead, const std::string&, const LibraryJson::exception& error) override {
    // The library's text starts with an identifier and a position of its own, and may quote the input, which can be
    // long or hold a secret.
    std::string_view reason = error.what();
    const std::size_t dash = reason.find(" - ");
    reason.remove_prefix(dash != std::string_view::npos ? dash + 3 : reason.find("] ") + 2);
    reason = reason.substr(0, reason.find("; last read"));
    throw JsonError(locator_.MoveTo(charactersRead > 0 ? charactersRead - 1 : 0), std::string(reason));
  }

 private:
  /// Where a value goes: the root, or a place on one of the stacks.
  struct Slot {
    enum class In { Root, Items, Members } in = In::Root;
    std::size_t place = 0;
  };

  struct Container {
    bool isArray = false;
    Slot slot;
    std::size_t first = 0;  ///< Its first item or member on the stack.
    TextPosition position;
  };

  Slot Place(Json value) {
    value.SetPosition(locator_.Next());
    if (open_.empty()) {
      root_ = std::move(value);
      return {};
    }
    if (open_.back().isArray) {
      items_.push_back(std::move(value));
      return {Slot::In::Items, items_.size() - 1};
    }
    members_.push_back({std::move(name_), std::move(value), namePosition_});
    return {Slot::In::Members, members_.size() - 1};
  }

  Json& At(Slot slot) {
    switch (slot.in) {
      case Slot::In::Items:
        return items_[slot.place];
      case Slot::In::Members:
        return members_[slot.place].value;
      case Slot::In::Root:
        break;
    }
    return root_;
  }

  bool Add(Json value) {
    Place(std::move(value));
    return true;
  }

  bool Open(bool isArray) {
    const Slot slot = Place({});
    open_.push_back({isArray, slot, isArray ? items_.size() : members_.size(), At(slot).Position()});
    if (std::ssize(open_) > maxDepth_) {
      throw JsonError(open_.back().position, fmt::format("nested more than {} levels deep", maxDepth_));
    }
    return true;
  }

  template <class T>
  static std::vector<T> TakeFrom(std::vector<T>& stack, std::size_t first) {
    const auto begin = stack.begin() + static_cast<std::ptrdiff_t>(first);
    std::vector<T> taken(std::make_move_iterator(begin), std::make_move_iterator(stack.end()));
    stack.erase(begin, stack.end());
    return taken;
  }

  bool Close() {
    locator_.Next();
    const Container closing = open_.back();
    open_.pop_back();
    Json made = closing.isArray ? Json::Array(TakeFrom(items_, closing.first))
                                : Json::ObjectOf(TakeFrom(members_, closing.first));
    made.SetPosition(closing.position);
    At(closing.slot) = std::move(made);
    return true;
  }

  TokenLocator locator_;
  int maxDepth_;
  Json root_;
  std::vector<Container> open_;
  std::vector<Json> items_;
  std::vector<JsonMember> members_;
  std::string name_;
  TextPosition namePosition_;
};

/// Whether `text` from `offset` on holds only blanks and comments before a closing bracket.
bool ClosesNext(std::string_view text, std::size_t offset, bool allowComments) {
  while (offset < text.size()) {
    const std::string_view rest = text.substr(offset);
    if (rest.starts_with(' ') || rest.starts_with('\t') || rest.starts_with('\r') || rest.starts_with('\n')) {
      ++offset;
    } else if (allowComments && rest.starts_with("//")) {
      // The character that ends a line comment is the comment's, a null character as much as a line break.
      offset = std::min(text.find_first_of(std::string_view("\r\n\0", 3), offset), text.size()) + 1;
    } else if (allowComments && rest.starts_with("/*")) {
      const std::size_t end = text.find("*/", offset + 2);
      offset = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      return rest.starts_with('}') || rest.starts_with(']');
    }
  }
  return false;
}

/// The text with each comma that closes a list or an object turned into a blank, which keeps every other character
/// where it was, and so the places that errors and values name. Nothing is copied when there is none.
std::optional<std::string> WithoutTrailingCommas(std::string_view text, bool allowComments) {
  std::optional<std::string> changed;
  // The last character that is neither blank nor in a comment: a comma after an opening bracket or another comma
  // follows no value, and stays to be refused.
  char last = '\0';
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with('"')) {
      for (++at; at < text.size() && text[at] != '"'; at += text[at] == '\\' ? 2 : 1) {
      }
      last = '"';
    } else if (allowComments && rest.starts_with("//")) {
      at = std::min(text.find_first_of(std::string_view("\r\n\0", 3), at), text.size());
    } else if (allowComments && rest.starts_with("/*")) {
      const std::size_t end = text.find("*/", at + 2);
      at = end == std::string_view::npos ? text.size() : end + 1;
    } else if (rest.starts_with(',') && last != '[' && last != '{' && last != ',' &&
               ClosesNext(text, at + 1, allowComments)) {
      if (!changed) changed.emplace(text);
      (*changed)[at] = ' ';
      last = ',';
    } else if (const char here = text[at]; here != ' ' && here != '\t' && here != '\r' && here != '\n') {
      last = here;
    }
  }
  return changed;
}

LibraryJson ToLibrary(const Json& json) {
  if (json.IsBool()) return json.AsBool();
  if (json.IsString()) return json.Text();
  if (json.IsInteger()) return json.AsInt64() < 0 ? LibraryJson(json.AsInt64()) : LibraryJson(json.AsUInt64());
  if (json.IsNumber()) return json.AsDouble();
  if (json.IsArray()) {
    LibraryJson::array_t items;
    items.reserve(json.Size());
    for (const Json& item : json.Items()) items.push_back(ToLibrary(item));
    return LibraryJson(std::move(items));
  }
  if (json.IsObject()) {
    // Names are unique already; appending skips the library's search through all earlier ones.
    LibraryJson::object_t members;
    members.reserve(json.Size());
    for (const JsonMember& member : json.Members()) members.emplace_back(member.name, ToLibrary(member.value));
    return LibraryJson(std::move(members));
  }
  return nullptr;
}

/// Whether the text is UTF-16, as an editor on another system may save it: marked so, or with one of the two bytes of
/// its first character empty. No JSON text has a null character among its first two bytes, so nothing readable is
/// taken for it.
bool IsUtf16(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
  return text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0');
}

}  // namespace

namespace {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a process-wide count
std::atomic<std::uint64_t> parsedTexts{0};
}  // namespace

std::uint64_t Json::ParsedTexts() { return parsedTexts.load(std::memory_order_relaxed); }

Json Json::Parse(std::string_view text, JsonOptions options) {
  parsedTexts.fetch_add(1, std::memory_order_relaxed);
  // The parser would stop at its first byte as an "invalid literal", which tells nobody what to do.
  if (IsUtf16(text)) throw JsonError({1, 1}, "saved as UTF-16; JSON files must be UTF-8");
  std::optional<std::string> mended;
  if (options.allowTrailingCommas && (mended = WithoutTrailingCommas(text, options.allowComments))) text = *mended;
  TreeBuilder builder(text, options.maxDepth);
  LibraryJson::sax_parse(text.begin(), text.end(), &builder, LibraryJson::input_format_t::json, true,
                         options.allowComments);
  return builder.TakeRoot();
}

std::optional<Json> Json::TryParse(std::string_view text, JsonOptions options) {
  try {
    return Parse(text, options);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

std::string Json::Write(std::optional<int> indent) const {
  return ToLibrary(*this).dump(indent.value_or(-1), ' ', false, LibraryJson::error_handler_t::replace);
}

}  // namespace veltora

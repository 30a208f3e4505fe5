#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

namespace veltora {

namespace detail {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): only ever grows, so one for the process serves
inline std::atomic<std::uint64_t> pictureChanges{1};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): likewise
inline std::atomic<std::uint64_t> interfaceChanges{1};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): likewise
inline std::atomic<std::uint64_t> pictureResizes{1};
}  // namespace detail

/// Says that something that may be drawn has changed: a transform, a material, a mesh, a texture, a graphic. The
/// screen is drawn again only in frames after such a change, so whatever changes how things look calls this where the
/// change is made. Cheap enough for every setter, and safe on any thread.
inline void MarkPictureChanged() { detail::pictureChanges.fetch_add(1, std::memory_order_relaxed); }

/// Grows with every `MarkPictureChanged`; compare two readings to learn whether anything changed in between.
inline std::uint64_t PictureChangeCount() { return detail::pictureChanges.load(std::memory_order_relaxed); }

/// Says that a graphic of the interface looks different, in a way that the interface's drawing finds for itself by
/// comparing what it draws with what it drew: a tint, a group's opacity. Where such a change lies on an overlay, only
/// the part of the screen that it covers is drawn again.
inline void MarkInterfaceChanged() { detail::interfaceChanges.fetch_add(1, std::memory_order_relaxed); }

/// Grows with every `MarkInterfaceChanged`.
inline std::uint64_t InterfaceChangeCount() { return detail::interfaceChanges.load(std::memory_order_relaxed); }

/// Says that a picture may have another size now: a texture was given pixels of another size, or a sprite another
/// picture or frame. Layouts that go by such sizes are looked over again before the next frame is drawn. Marks the
/// picture changed too.
inline void MarkPictureResized() {
  detail::pictureResizes.fetch_add(1, std::memory_order_relaxed);
  MarkPictureChanged();
}

/// As `MarkPictureResized`, for a picture that nothing has drawn yet and so shows nowhere: the layouts that go by its
/// size are looked over again, and whatever they move, or whatever comes to show the picture, marks that itself.
inline void MarkUndrawnPictureResized() {
  detail::pictureResizes.fetch_add(1, std::memory_order_relaxed);
  MarkInterfaceChanged();
}

/// Grows with every `MarkPictureResized`.
inline std::uint64_t PictureResizeCount() { return detail::pictureResizes.load(std::memory_order_relaxed); }

/// A plain field of an asset or component that is drawn, for settings that anything may write and that no fingerprint
/// reaches, such as a texture's filter or a sprite's picture: writing a different value calls `Notice`, by default
/// `MarkPictureChanged`. It reads as its value, and content describes it as a field of the value's type.
template <class T, void (*Notice)() = MarkPictureChanged>
class Drawn {
 public:
  using DrawnValue = T;

  Drawn() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): stands for its value
  Drawn(T value) : value_(std::move(value)) {}
  Drawn(const Drawn&) = default;
  ~Drawn() = default;
  Drawn& operator=(const Drawn& other) { return *this = other.value_; }
  Drawn& operator=(T value) {
    if (value_ == value) return *this;
    value_ = std::move(value);
    Notice();
    return *this;
  }

  /// Writes a value without the notice, for one that nothing has drawn yet.
  void SetUnseen(T value) { value_ = std::move(value); }

  // NOLINTNEXTLINE(google-explicit-constructor): reads as its value
  operator const T&() const { return value_; }
  const T& Get() const { return value_; }
  /// A handle's use, for fields that hold one.
  auto operator->() const
    requires requires(const T& value) { value.operator->(); }
  {
    return value_.operator->();
  }
  decltype(auto) operator*() const
    requires requires(const T& value) { *value; }
  {
    return *value_;
  }
  explicit operator bool() const
    requires(!std::is_arithmetic_v<T> && std::is_constructible_v<bool, const T&>)
  {
    return static_cast<bool>(value_);
  }

  bool operator==(const Drawn&) const = default;
  friend bool operator==(const Drawn& field, const T& value) { return field.value_ == value; }

 private:
  T value_{};
};

/// A 64-bit digest of the looks of things whose settings are plain fields, which no setter watches. Two equal digests
/// stand for the same settings.
class PictureFingerprint {
 public:
  /// Values without padding: numbers, enumerations, vectors and matrices of floats.
  template <class... Values>
  PictureFingerprint& Add(const Values&... values) {
    (AddOne(values), ...);
    return *this;
  }
  std::uint64_t Value() const { return value_; }

 private:
  template <class T>
  void AddOne(const T& value) {
    static_assert(std::is_standard_layout_v<T> && !std::is_pointer_v<T>);
    AddBytes(std::as_bytes(std::span(&value, 1)));
  }
  void AddBytes(std::span<const std::byte> bytes) {
    // FNV-1a, eight bytes at a time, as the renderers of a large model are fingerprinted in every frame. Each step is
    // a one-to-one map of the value for a given input, so a change of any one input always changes the result.
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + at, sizeof word);
      value_ = (value_ ^ word) * kPrime;
    }
    for (; at < bytes.size(); ++at) value_ = (value_ ^ static_cast<std::uint64_t>(bytes[at])) * kPrime;
  }

  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace veltora

#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"
#include "engine/text/date_time.h"
#include "kit/values/ranges.h"

namespace veltora {

class Label;
class RichLabel;
class Slider;

/// The sun's course over a day at the site: a position from 0 to 1 between `startDateString` and `endDateString`,
/// both in `timeZoneString`, turns `sunTarget` (a directional light) to the sun's altitude and azimuth and shows the
/// time on the labels. A slider or `sunVariable` drives it; setting the position writes neither of them back.
class SunTimeController final : public Component {
 public:
  /// The form of the start and end texts with their offset.
  static constexpr std::string_view dateTimeOffsetProvider = "yyyy/MM/dd HH:mm:ss zzz";

  std::string timeZoneString = "+02:00";
  std::string startDateString = "2016/06/21 07:00:00";
  std::string endDateString = "2016/06/21 21:00:00";
  float latitude = 0;
  float longitude = 0;        ///< East positive.
  float startPercent = 0.5f;  ///< Applied when first enabled.
  Ref<SceneObject> sunTarget;
  Ref<Label> displayDateTimeText;
  std::vector<Ref<RichLabel>> displayDateTimeLabel;
  std::string displayDateTimeFormat = "HH:mm";
  Ref<Slider> controlSlider;
  bool useNorthForward = true;  ///< Adds half a turn to the azimuth.
  Ref<FloatVariable> sunVariable;
  bool forceUpdateSunAfterInit = false;

  /// The position applied last, or -1 before the first.
  float Percent() const { return mPercent_; }
  void SetPercent(float p);
  /// As setting the position from the variable: before the first enable it also moves `startPercent`.
  void ChangePercent(float p);
  void SetController(Ref<Slider> slider, Ref<Label> label);
  DateTime CurrentDateTime() const { return currentDateTime_; }
  DateTime StartDateOffset() const { return startDateOffset_; }
  DateTime EndDateOffset() const { return endDateOffset_; }
  double TotalSecondSpan() const { return endDateOffset_.SecondsSince(startDateOffset_); }
  /// "-12:00" to "+12:00", for a chooser.
  static std::vector<std::string> TimeZoneValues();

  static void Describe(TypeBuilder<SunTimeController>& type);

 private:
  void OnEnabled() override;
  void Init();
  void SetPercentWithoutArgument(float p) { SetPercent(p); }
  DateTime ReadDate(const std::string& text, std::string_view name, std::string_view arrow) const;

  float mPercent_ = -1;
  bool isInit_ = false;
  DateTime startDateOffset_;
  DateTime endDateOffset_;
  DateTime currentDateTime_;
};

/// Swings the sun's yaw between the two ends of `sunRange` as a position goes from 0 to 1.
class SunTimeBehaviour final : public Component {
 public:
  Ref<SceneObject> sunTarget;
  RangeFloat sunRange{-50, 50};
  Quat defaultRotation{1, 0, 0, 0};  ///< The sun's rotation when it started.

  void SetSunPercentRange(float r);

  static void Describe(TypeBuilder<SunTimeBehaviour>& type);

 private:
  void OnStarted() override;
};

}  // namespace veltora

#include "engine/core/shared_library.h"

#include <gmock/gmock.h>

namespace veltora {
namespace {

struct MathsLibrary {
  double (*cos)(double) = nullptr;
};

TEST(SharedLibrary, FindsEntryPointsAndNamesWhatIsMissing) {
  const SharedLibrary maths("Nothing can be measured", {"libm.so.6"});
  double (*cosine)(double) = nullptr;
  maths.Find("cos", cosine);
  EXPECT_DOUBLE_EQ(cosine(0), 1);
  EXPECT_THAT(
      [&] { maths.Find("no_such_function"); },
      testing::ThrowsMessage<Error>(testing::StartsWith("Nothing can be measured: no_such_function is missing")));
  EXPECT_THAT(
      [] { SharedLibrary("Nothing can be drawn", {"libm.so.6", "libno-such-library.so.1"}); },
      testing::ThrowsMessage<Error>(testing::StartsWith("Nothing can be drawn: libno-such-library.so.1 is missing")));
}

TEST(LibraryFunctions, FailsEveryUseAsTheFirstDid) {
  const LibraryFunctions<MathsLibrary> missing("Films cannot be played", {"libno-such-library.so.1"},
                                               [](const SharedLibrary&, MathsLibrary&) {});
  for (int use = 0; use < 2; ++use) {
    EXPECT_THAT([&] { missing.Get(); }, testing::ThrowsMessage<Error>(testing::HasSubstr("libno-such-library.so.1")));
  }

  const LibraryFunctions<MathsLibrary> maths(
      "Nothing can be measured", {"libm.so.6"},
      [](const SharedLibrary& library, MathsLibrary& functions) { library.Find("cos", functions.cos); });
  EXPECT_DOUBLE_EQ(maths.Get().cos(0), 1);
}

}  // namespace
}  // namespace veltora

#include "engine/render/assets/fetch_texture.h"
#include "engine/system/files.h"
#include "support/refused_allocations.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(PictureMemory, APictureThatFindsNoMemoryToBeDecodedIntoIsAFailureInWordsNotAThrow) {
  TestApp app;
  // Its pixels, of four bytes each, are the one allocation of their size.
  const std::string png = EncodePng(Bitmap(123, 77, {10, 20, 30, 255}));
  const Path file = app.Home() / "picture.png";
  WriteFile(file, png);
  std::optional<RefusedAllocations> refusing(std::in_place, std::size_t{123} * 77 * 4);
  const Task<FetchedTexture> fetched = FetchTexture(file.string());
  ASSERT_TRUE(app.StepUntil([&] { return fetched.IsDone(); }));
  const Ref<Texture> decodedHere = TryDecodeTexture(png);
  refusing.reset();
  EXPECT_FALSE(fetched.Result().texture);
  EXPECT_EQ(fetched.Result().error, "There is not enough memory for the picture");
  EXPECT_TRUE(fetched.Result().isUnreadable);
  EXPECT_FALSE(decodedHere);
  EXPECT_TRUE(app.log.Contains("There is not enough memory for the picture"));

  // With the memory back, the same picture is shown.
  const Task<FetchedTexture> again = FetchTexture(file.string());
  ASSERT_TRUE(app.StepUntil([&] { return again.IsDone(); }));
  ASSERT_TRUE(again.Result().texture);
  EXPECT_EQ(again.Result().texture->Size(), Int2(123, 77));
}

}  // namespace
}  // namespace veltora

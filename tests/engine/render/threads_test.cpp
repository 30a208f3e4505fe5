#include <gtest/gtest.h>

#include <system_error>
#include <thread>

#include "engine/formats/image.h"
#include "engine/render/assets/texture.h"
#include "support/address_space.h"
#include "support/test_app.h"

namespace veltora {
namespace {

TEST(Threads, WithoutRoomForAnotherThreadPicturesAreStillDecodedAndScaled) {
  TestApp app;
  const std::string file = EncodePng(Bitmap(64, 32, {10, 20, 30, 255}));
  const Bitmap large(2048, 2048, {1, 2, 3, 255});
  EXPECT_EQ(RunInOwnProcess([&] {
              LeaveNoRoomForAThread();
              try {
                std::thread([] {}).join();
                return 2;
              } catch (const std::system_error&) {
              }
              const Ref<Texture> texture = Texture::FromFile(file, "small");
              if (!texture->IsReady() || texture->ReadingFault() || texture->Width() != 64) return 3;
              Bitmap scaled = Scaled(large, 256, 256);
              return scaled.Width() == 256 && scaled.At(100, 100) == Pixel{1, 2, 3, 255} ? 0 : 4;
            }),
            0);
}

}  // namespace
}  // namespace veltora

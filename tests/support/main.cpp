#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Tests never open a window or a sound device unless they start a program that is told to.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Tests never open a window or a sound device unless they start a program that is told to.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The application speaks the language of the machine it runs on; tests read what it says in English wherever they
  // run. A test that wants another language or culture sets it itself.
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("LANGUAGE");
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

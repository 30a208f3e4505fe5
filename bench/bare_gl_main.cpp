#include "bare_gl_viewer.h"
#include "engine_model.h"

// Draws one picture and ends: the baseline for the program's start-up time and memory.
int main() { veltora::BareGlViewer(veltora::kModel, veltora::kSize).Draw(veltora::kBareTransform); }

/*
 * Runs a table of paths through IsFontFile: ttf, otf, ttc and otc count in upper, lower or mixed
 * case, while other extensions do not, nor does a path whose last part is the bare word ttf
 * without a dot.
 */
#include "engine/text/installed_fonts.h"

namespace veltora {
namespace {

TEST(InstalledFonts, FilesAreTakenAsFontsByTheirExtensionInAnyCaseCollectionsIncluded) {
  const std::pair<const char*, bool> cases[] = {
      {"/usr/share/fonts/truetype/msttcorefonts/ARIAL.TTF", true},
      {"/usr/share/fonts/opentype/Brand-Bold.OTF", true},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.otc", true},
      {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", true},
      {"/usr/share/fonts/truetype/Roboto-Regular.Ttf", true},
      {"/usr/share/fonts/X11/misc/6x13.pcf.gz", false},
      {"/usr/share/fonts/type1/urw-base35/C059-Bold.t1", false},
      {"/usr/share/fonts/truetype/ttf", false},
  };
  for (const auto& [file, isFont] : cases) EXPECT_EQ(IsFontFile(file), isFont) << file;
}

}  // namespace
}  // namespace veltora

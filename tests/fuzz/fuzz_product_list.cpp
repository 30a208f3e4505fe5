// The saved list of installed products, which survives from one run to the next.
#include "fuzz_support.h"
#include "shell/catalogue/model/product_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veltora::fuzz::ReadXmlRecord<veltora::SavedProductList>(veltora::fuzz::Text(data, size));
  return 0;
}

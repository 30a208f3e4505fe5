// The application description that a publisher serves.
#include "fuzz_support.h"
#include "shell/catalogue/model/product_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veltora::fuzz::ReadXmlRecord<veltora::VeltorProductApplication>(veltora::fuzz::Text(data, size));
  return 0;
}

// The saved list of installed products, which survives from one run to the next.
#include "fuzz_support.h"
#include "shell/catalogue/model/product_data.h"

VELTORA_FUZZ_TARGET(product_list) { veltora::fuzz::ReadXmlRecord<veltora::SavedProductList>(text); }

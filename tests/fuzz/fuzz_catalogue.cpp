// The application description that a publisher serves.
#include "fuzz_support.h"
#include "shell/catalogue/model/product_data.h"

VELTORA_FUZZ_TARGET(catalogue) { veltora::fuzz::ReadXmlRecord<veltora::VeltorProductApplication>(text); }

// The check of the billing firm's W records on any bytes, in version 2.1 (the only one with W records).
#include "hk_pruef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return kovaro::fuzz::pruefe(data, size, kovaro::heating::RueckSatz::W, kovaro::heating::ExchangeVersion::V21);
}

// The check of the billing firm's D records on any bytes, in both exchange versions.
#include "hk_pruef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovaro::fuzz::pruefe(data, size, kovaro::heating::RueckSatz::D, kovaro::heating::ExchangeVersion::V21);
    return kovaro::fuzz::pruefe(data, size, kovaro::heating::RueckSatz::D, kovaro::heating::ExchangeVersion::V30);
}

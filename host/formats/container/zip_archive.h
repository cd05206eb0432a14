// The zip container over libzip, inside libmrformats.so: what readZip and
// writeZip (zip_container.h) call.
#pragma once
#include "host/formats/zip_container.h"

namespace mirel::formats {

bool readZipArchive(std::string_view bytes, std::vector<ZipPart>& parts, std::string& error,
                    const ZipLimits& limits);
bool writeZipArchive(const std::vector<ZipOutPart>& parts, ZipTarget& target, std::string& error);

}  // namespace mirel::formats

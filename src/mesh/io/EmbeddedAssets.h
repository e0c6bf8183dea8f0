#pragma once

#include <cstddef>

// The built-in asset archive as the build links it (see cmake/TarnAssets.cmake): its bytes, the
// password of its entries and whether the development build may read loose files instead.
namespace tarn::embedded {

// The archive's first byte and length; null and 0 in a build that carries no archive.
const unsigned char* assetArchiveStart();
std::size_t assetArchiveSize();
const char* assetArchivePassword();
// True only in development builds: without an archive, assets are read from the source tree.
bool assetDiskFallback();

} // namespace tarn::embedded

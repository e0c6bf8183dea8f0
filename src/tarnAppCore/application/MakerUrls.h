#pragma once

#ifndef TARN_MAKER_SITE_ADDRESS
#define TARN_MAKER_SITE_ADDRESS "https://www.kestrel.example"
#endif

// The maker's web pages that the About menu links to.
namespace tarn::app::urls {

inline constexpr const char* Help = TARN_MAKER_SITE_ADDRESS "/help/marlow-pro";
inline constexpr const char* Account_Home = TARN_MAKER_SITE_ADDRESS "/account";
inline constexpr const char* MarlowPro_ProductPage = TARN_MAKER_SITE_ADDRESS "/marlow-pro";
inline constexpr const char* MarlowPro_ShopCollection = TARN_MAKER_SITE_ADDRESS "/shop";
inline constexpr const char* Forum = TARN_MAKER_SITE_ADDRESS "/forum";

} // namespace tarn::app::urls

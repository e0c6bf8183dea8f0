#pragma once

// spdlog formats every message through fmt::detail::vformat_to<char>. fmt 9 keeps that template's
// definition, with the whole number and floating-point formatter behind it, in its header and
// declares no explicit instantiation of it: every unit that logs would instantiate, optimise and
// emit that formatter again. It is instantiated once, in core/FormatInstances.cpp; this header is
// part of every library's precompiled logging headers and of core/log.h.
#include <fmt/format.h>

#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
#define TARN_FMT_VFORMAT_INSTANCE 1
FMT_BEGIN_NAMESPACE
FMT_BEGIN_DETAIL_NAMESPACE
extern template void vformat_to<char>(buffer<char>& buf, basic_string_view<char> format,
                                      basic_format_args<FMT_BUFFER_CONTEXT(type_identity_t<char>)> args,
                                      locale_ref loc);
FMT_END_DETAIL_NAMESPACE
FMT_END_NAMESPACE
#endif

/*
 * Emits the one compiled copy of fmt's formatter that the header's extern template declaration
 * makes other units link against.
 */
#include "core/FormatInstances.h"

#ifdef TARN_FMT_VFORMAT_INSTANCE
FMT_BEGIN_NAMESPACE
FMT_BEGIN_DETAIL_NAMESPACE
template void vformat_to<char>(buffer<char>& buf, basic_string_view<char> format,
                               basic_format_args<FMT_BUFFER_CONTEXT(type_identity_t<char>)> args, locale_ref loc);
FMT_END_DETAIL_NAMESPACE
FMT_END_NAMESPACE
#endif

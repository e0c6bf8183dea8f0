// The table of the presentation data's class list and the reflection of the dictionary and of
// every presentation data class, compiled once here.
#include "reflection/InheritanceBuilder.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/dictionary/NodeBindingPresentationData.h"
#include "tarnAppCore/dictionary/PresentationDataClassList.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/TableBindingPresentationData.h"

// Produces the compiled reflection for the presentation data classes and the dictionary that holds
// them. The class list's InheritanceList specializations have to be visible before the table is
// defined from the root class, so PresentationDataClassList.h is included above. The table and
// node classes have reflection here although the class list names neither, so the document stores
// them under the root's tag.
TARN_DEFINE_INHERITANCE(tarn::app::BindingPresentationData)

TARN_INSTANTIATE_REFLECTION(tarn::app::BindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::TargetBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::NumericBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::BoolBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::StringBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::EnumBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::BindingPresentationDataGroup)
TARN_INSTANTIATE_REFLECTION(tarn::app::TreeBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::TableBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::NodeBindingPresentationData)

namespace tarn {
// Explicit instantiations for the dictionary, which is listed by hand because it is not a
// presentation data class. An unqualified instantiation has to stand in the template's own
// namespace, hence the tarn block, and each signature has to match its template exactly or it does
// not compile.
template heterogenous_value getProperty<app::SlicerParameterDictionary>(const app::SlicerParameterDictionary&,
                                                                       std::string_view);
template bool propertyEqual<app::SlicerParameterDictionary>(const app::SlicerParameterDictionary&, std::string_view,
                                                            const heterogenous_value&);
template std::list<std::string> flattenProperties<app::SlicerParameterDictionary>(
    const app::SlicerParameterDictionary&, std::string, bool);
template nlohmann::json createPropertiesJson<app::SlicerParameterDictionary>(const app::SlicerParameterDictionary&);
template void fillPropertiesFromJson<app::SlicerParameterDictionary>(app::SlicerParameterDictionary&,
                                                                     const nlohmann::json&);
} // namespace tarn

#include "tarnAppCore/settings/ComponentVariantsApply.h"

namespace tarn::app {

namespace {

template <typename Variants>
const auto* findVariant(const Variants& variants, const std::string& variantId)
{
    for (const auto& variant : variants) {
        if (variant.variantId() == variantId)
            return &variant;
    }
    return static_cast<decltype(&*variants.begin())>(nullptr);
}

} // namespace

bool applyExtruderVariant(const std::string& variantId, const slicer::ExtruderTemplate<float>& source,
                          slicer::Extruder<float>& out)
{
    const auto* variant = findVariant(source.variants, variantId);
    if (variant == nullptr)
        return false;
    // Read everything before writing: out may be the source itself.
    const float diameter = variant->diameter;
    const std::string id = source.id() + "/" + variantId;
    out.nozzleDiameter = diameter;
    out.setId(id);
    return true;
}

bool applyFilamentVariant(const std::string& variantId, const slicer::FilamentTemplate<float>& source,
                          slicer::Filament<float>& out)
{
    const auto* variant = findVariant(source.variants, variantId);
    if (variant == nullptr)
        return false;
    const std::string colorCode = variant->colorCode;
    const glm::vec3 color = variant->color;
    const std::string id = source.id() + "/" + variantId;
    out.colorCode = colorCode;
    out.color = color;
    out.setId(id);
    return true;
}

} // namespace tarn::app

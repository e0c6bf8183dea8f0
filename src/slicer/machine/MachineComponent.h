#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "reflection/Property.h"
#include "slicer/overrides/SlicerOverrides.h"

namespace tarn::slicer {

// The common base of every machine component (printer, bed, extruder, filament): its identity, its
// product description, the parameter overrides it brings into slicing and the 3D model that shows
// it. Its 17 properties come first in every component's stored form, paths and listings.
class MachineComponent {
public:
    MachineComponent();
    // A component of a product: Id becomes fullName(); instanceId stays empty.
    MachineComponent(const std::string& manufacturer, const std::string& material, const std::string& productName);
    MachineComponent(const MachineComponent&) = default;
    MachineComponent& operator=(const MachineComponent&) = default;
    // No moves of its own: moving a derived component copies this part.
    virtual ~MachineComponent() = default;

    // The manufacturer, one blank and the product name (the blank is there even when a part is empty).
    std::string fullName() const;
    // Id := fullName().
    void generateId();

    const std::string& id() const { return mId; }
    void setId(const std::string& id) { mId = id; }
    std::string instanceId() const { return mInstanceId; }
    void setInstanceId(const std::string& instanceId) { mInstanceId = instanceId; }
    const std::string& manufacturer() const { return mManufacturer; }
    void setManufacturer(const std::string& manufacturer) { mManufacturer = manufacturer; }
    const std::string& material() const { return mMaterial; }
    void setMaterial(const std::string& material) { mMaterial = material; }
    const std::string& productName() const { return mProductName; }
    void setProductName(const std::string& productName) { mProductName = productName; }
    const std::string& ean() const { return mEAN; }
    void setEAN(const std::string& ean) { mEAN = ean; }
    const std::string& productUrl() const { return mProductUrl; }
    void setProductUrl(const std::string& url) { mProductUrl = url; }
    const std::string& authorUrl() const { return mAuthorUrl; }
    void setAuthorUrl(const std::string& url) { mAuthorUrl = url; }
    const std::string& productImage() const { return mProductImage; }
    void setProductImage(const std::string& image) { mProductImage = image; }
    const std::string& description() const { return mDescription; }
    void setDescription(const std::string& description) { mDescription = description; }
    const std::string& warnings() const { return mWarnings; }
    void setWarnings(const std::string& warnings) { mWarnings = warnings; }
    const bool& enableOverrides() const { return mEnableOverrides; }
    void setEnableOverrides(const bool& enable) { mEnableOverrides = enable; }
    const SlicerOverrides& overrides() const { return mOverrides; }
    SlicerOverrides& overrides() { return mOverrides; }
    void setOverrides(const SlicerOverrides& overrides) { mOverrides = overrides; }
    const std::string& modelMeshPath() const { return mModelMeshPath; }
    void setModelMeshPath(const std::string& path) { mModelMeshPath = path; }
    const glm::vec3& modelColor() const { return mModelColor; }
    void setModelColor(const glm::vec3& color) { mModelColor = color; }
    const glm::vec3& modelOffset() const { return mModelOffset; }
    void setModelOffset(const glm::vec3& offset) { mModelOffset = offset; }
    const std::string& texturePath() const { return mTexturePath; }
    void setTexturePath(const std::string& path) { mTexturePath = path; }

    // The defaults of a new component.
    static constexpr const char* defaultManufacturer = "Westvale Ltd.";
    static constexpr const char* defaultProfileUrl = "https://profiles.marlowpro.example/";
    static constexpr const char* defaultDescription =
        "This profile was generated from publicly available information, and not validated by the vendor of "
        "the product.";

private:
    std::string mId;
    std::string mInstanceId;
    std::string mManufacturer;
    std::string mMaterial;
    std::string mProductName;
    std::string mEAN;
    std::string mProductUrl;
    std::string mAuthorUrl;
    std::string mProductImage;
    std::string mDescription;
    std::string mWarnings;
    bool mEnableOverrides = true;
    SlicerOverrides mOverrides;
    std::string mModelMeshPath;
    glm::vec3 mModelOffset{0.0f, 0.0f, 0.0f};
    glm::vec3 mModelColor{1.0f, 1.0f, 1.0f};
    std::string mTexturePath;

public:
    TARN_PROPERTIES(MachineComponent,
        TARN_PROP_NAMED("Id", mId),
        TARN_PROP_NAMED("instanceId", mInstanceId),
        TARN_PROP_NAMED("material", mMaterial),
        TARN_PROP_NAMED("manufacturer", mManufacturer),
        TARN_PROP_NAMED("productName", mProductName),
        TARN_PROP_NAMED("EAN", mEAN),
        TARN_PROP_NAMED("productUrl", mProductUrl),
        TARN_PROP_NAMED("authorUrl", mAuthorUrl),
        TARN_PROP_NAMED("productImage", mProductImage),
        TARN_PROP_NAMED("description", mDescription),
        TARN_PROP_NAMED("warnings", mWarnings),
        TARN_PROP_NAMED("enableOverrides", mEnableOverrides),
        TARN_PROP_NAMED_FLAGS("overrides", mOverrides, WholeValueProperty),
        TARN_PROP_NAMED("modelMeshPath", mModelMeshPath),
        TARN_PROP_NAMED("modelColor", mModelColor),
        TARN_PROP_NAMED("modelOffset", mModelOffset),
        TARN_PROP_NAMED("texturePath", mTexturePath))
};

// The base of the variants of a component template (the nozzle variants of an extruder, the colour
// variants of a filament).
class MachineComponentVariant {
public:
    virtual ~MachineComponentVariant() = default;
    // The text that identifies the variant within its template.
    virtual std::string variantId() const = 0;

protected:
    MachineComponentVariant() = default;
    MachineComponentVariant(const MachineComponentVariant&) = default;
    MachineComponentVariant& operator=(const MachineComponentVariant&) = default;
};

} // namespace tarn::slicer

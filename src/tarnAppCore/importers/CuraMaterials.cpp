// Material documents: XML files whose brand, material, colour, diameter, mass, density and
// temperatures become a filament template started from the generic template of the material.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "reflection/TarnConstValue.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/files/ColorUtils.h"
#include "tarnAppCore/importers/CuraDataImporter.h"
#include "tarnAppCore/importers/ImportNumbers.h"
#include "tarnAppCore/profiles/TemplatePaths.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

using importers::ImportRefusal;

namespace {

// Each entry is one level of nesting, so brand, material, label and colour name lie in "name"
// inside "metadata", while the colour code lies directly in "metadata".
const QStringList brandPath{QStringLiteral("metadata"), QStringLiteral("name"), QStringLiteral("brand")};
const QStringList materialPath{QStringLiteral("metadata"), QStringLiteral("name"), QStringLiteral("material")};
const QStringList labelPath{QStringLiteral("metadata"), QStringLiteral("name"), QStringLiteral("label")};
const QStringList colorPath{QStringLiteral("metadata"), QStringLiteral("name"), QStringLiteral("color")};
const QStringList colorCodePath{QStringLiteral("metadata"), QStringLiteral("color_code")};

// A path that leads nowhere gives a null element, whose text is empty, so callers cannot tell a
// missing element from an empty one.
QString elementText(const QDomElement& root, const QStringList& path)
{
    return CuraDataImporter::XMLHelper::getElementByTags(root, path).text();
}

} // namespace

// Goes down one level per step, taking the first child of that name. A step with a selector starts
// at that child and moves along its siblings until one matches. For "setting/key=print
// temperature" the name is "setting", the attribute "key" and the value "print temperature".
QDomElement CuraDataImporter::XMLHelper::getElementByTags(const QDomElement& element, const QStringList& tags)
{
    QDomElement current = element;
    for (const QString& step : tags) {
        if (current.isNull())
            break;
        // Only the first slash and the first equals sign split a step, so the value itself may
        // contain either.
        const int slash = step.indexOf(QLatin1Char('/'));
        const QString name = slash < 0 ? step : step.left(slash);
        current = current.firstChildElement(name);
        if (slash < 0 || current.isNull())
            continue;
        const QString selector = step.mid(slash + 1);
        const int equals = selector.indexOf(QLatin1Char('='));
        const QString attribute = equals < 0 ? selector : selector.left(equals);
        const QString value = equals < 0 ? QString() : selector.mid(equals + 1);
        // The attribute has to be present as well as equal, because reading an absent one gives an
        // empty text. If no sibling matches, current ends up null and the next step breaks off the
        // walk.
        while (!current.isNull() && !(current.hasAttribute(attribute) && current.attribute(attribute) == value))
            current = current.nextSiblingElement();
    }
    return current;
}

// The brand takes no part in the name; it is stored separately as the manufacturer. The label wins
// over the material whenever it is there.
QString CuraDataImporter::generateNameForTemplate(const QString& /*brand*/, const QString& label,
                                                  const QString& material)
{
    return label.isEmpty() ? material : label;
}

bool CuraDataImporter::isImportableFilament(const QDomElement& root)
{
    // An exact, case-sensitive comparison; a document without a brand passes.
    return elementText(root, brandPath) != QStringLiteral("Generic");
}

// Called before the brand check in importFilaments, so documents that are then skipped show up in
// the log too.
void CuraDataImporter::printBasicFilamentInfo(const QDomElement& root) const
{
    log::info("Brand: {}", elementText(root, brandPath).toStdString());
    log::info("Material: {}", elementText(root, materialPath).toStdString());
    log::info("Color: {}", elementText(root, colorPath).toStdString());
    log::info("ColorCode: {}", elementText(root, colorCodePath).toStdString());
}

void CuraDataImporter::fillFilamentProperties(FilamentTemplate& filament, const QDomElement& root)
{
    // A value the document lacks keeps the base template's value: a 0 is no diameter, mass or
    // temperature to print with.
    const auto number = [&](const QStringList& path, const std::string& what, float& target) {
        // Returns whether the target was written, which lets callers leave dependent values alone
        // when the document has none. Blank text counts as missing; any other text goes to
        // parseNumber.
        const QDomElement element = XMLHelper::getElementByTags(root, path);
        const QString value = element.text().trimmed();
        if (element.isNull() || value.isEmpty()) {
            spdlog::warn("The material {} in {} has no {}; the base template's value {} is kept",
                         filament.productName(), mFile, what, target);
            return false;
        }
        target = importers::parseNumber(value.toStdString(), what);
        return true;
    };
    const auto binding = [&](const std::string& path) -> TarnBinding& {
        auto& overrides = filament.overrides();
        // The reference returned points into the filament's first override, the only one searched.
        // A base template without an override or without this binding refuses the document, since
        // its temperatures would have nowhere to go.
        if (overrides.begin() == overrides.end())
            throw ImportRefusal("the base template has no override for " + path);
        auto& bindings = overrides.begin()->bindings();
        const auto found = bindings.find(path);
        if (found == bindings.items.end())
            throw ImportRefusal("the base template binds nothing to " + path);
        return *found;
    };

    const QString brand = elementText(root, brandPath);
    filament.setManufacturer(brand.toStdString());
    // The names are set before the first number is read, because the warning about a missing value
    // names the filament by its product name.
    filament.setProductName(generateNameForTemplate(brand, elementText(root, labelPath), elementText(root, materialPath)).toStdString());
    number({QStringLiteral("properties"), QStringLiteral("diameter")}, "diameter", filament.diameter);
    filament.color = ColorUtils::colorFromHexName(elementText(root, colorCodePath));
    filament.colorCode = elementText(root, colorPath).toStdString();
    // The actual mass follows only a weight from the document; without one, both masses keep what
    // the base template has.
    if (number({QStringLiteral("properties"), QStringLiteral("weight")}, "weight", filament.originalMass))
        filament.actualMass = filament.originalMass;
    number({QStringLiteral("properties"), QStringLiteral("density")}, "density", filament.density);
    // Starts from the base template's value so that the warning can show what is kept. The binding
    // gets a new constant source only if the document gives a temperature; otherwise its source
    // stays untouched.
    float temperature = binding(paths::temperature).sourceValue<float>();
    if (number({QStringLiteral("settings"), QStringLiteral("setting/key=print temperature")}, "print temperature",
               temperature))
        binding(paths::temperature).setSource(TarnConstValue<float>(temperature));
    number({QStringLiteral("settings"), QStringLiteral("setting/key=standby temperature")}, "standby temperature",
           filament.standByTemperature);
    float bedTemperature = binding(paths::bedTemperature).sourceValue<float>();
    // Handled like the print temperature: a missing bed temperature leaves the binding of the base
    // template in place.
    if (number({QStringLiteral("settings"), QStringLiteral("setting/key=heated bed temperature")},
               "heated bed temperature", bedTemperature))
        binding(paths::bedTemperature).setSource(TarnConstValue<float>(bedTemperature));
    // Checked at the end, so it covers values from the document and values kept from the base
    // template alike. A density of 0 in the document is read as a number and refused here.
    if (!(filament.diameter > 0.0f && filament.density > 0.0f))
        throw ImportRefusal("the diameter and the density must be above 0");
}

void CuraDataImporter::importFilaments()
{
    const QDir folder(mPath + QStringLiteral("/materials"));
    if (!folder.exists()) {
        skip("materials", "materials", "the folder " + folder.path().toStdString() + " does not exist", true);
        return;
    }
    // Sorted by name without regard to case, so the files are imported in a fixed order.
    const QStringList files =
        folder.entryList({QStringLiteral("*.fdm_material")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        // Each document has its own guard, and a return inside the lambda ends this document only.
        guarded(name.toStdString(), name.toStdString(), [&] {
            QFile file(path);
            QDomDocument document;
            QString error;
            int line = 0;
            if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, false, &error, &line)) {
                qCritical() << "Could not load xml from file: " + path;
                throw ImportRefusal("the material document cannot be read: " + error.toStdString() + " (line " +
                                    std::to_string(line) + ")");
            }
            qDebug() << path << "loaded";
            const QDomElement root = document.documentElement();
            printBasicFilamentInfo(root);
            if (!isImportableFilament(root)) {
                // Left out on purpose, hence the false at the end; the missing folder above passes
                // true.
                skip(name.toStdString(), elementText(root, brandPath).toStdString() + " " +
                     elementText(root, materialPath).toStdString(), "brand \"Generic\"", false);
                return;
            }
            const std::string base = findBaseMaterialByName(elementText(root, materialPath)).toStdString();
            log::info("Base template name found: {}", base);
            // A copy of the base template is filled, so the stored template stays unchanged and
            // supplies what the document does not set.
            FilamentTemplate filament = mSettings.filamentTemplates.getSettingByName(base);
            filament.setId("");
            fillFilamentProperties(filament, root);
            // Reached only if filling did not throw, so a refused document adds no partly filled
            // filament.
            addFilamentNewOrVariant(filament);
        });
    }
    qDebug() << folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() << "files loaded";
    qDebug() << "no files were validated due to missing or invalid schema";
}

} // namespace tarn::app

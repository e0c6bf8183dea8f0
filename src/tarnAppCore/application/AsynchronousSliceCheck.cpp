// The check before each tray's slice: many support or contour meshes sliced each on its own (per
// mesh) slow the slice down, so they are sliced together: the program's own strategies do so by
// the remembered answer, a strategy the user set up asks what to do.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <variant>

#include <QString>

#include "tarnAppCore/application/TarnApplication.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SettingsUser.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

namespace {

using Slicer = slicer::SlicerImpl<slicer::FdmPrinter<float>>;

constexpr const char* PerMeshSlicePath = "faceSlicerParams.perMeshSlice";

// What differs between the two roles the check looks at.
struct RoleKind {
    const char* role;
    // The role's meshes as a person calls them.
    const char* parts;
    const char* storeKey;
    bool (GeneralSettings::*ask)() const;
    void (GeneralSettings::*setAsk)(bool);
};

constexpr RoleKind SupportKind{"Support", "support parts", "AsynchronousProcesses.UseMaxCountSupport",
                               &GeneralSettings::askAsynchronousProcessesSupport,
                               &GeneralSettings::setAskAsynchronousProcessesSupport};
constexpr RoleKind ContourKind{"Contour", "model parts", "AsynchronousProcesses.UseMaxCountContour",
                               &GeneralSettings::askAsynchronousProcessesContour,
                               &GeneralSettings::setAskAsynchronousProcessesContour};

// The question of a strategy the user set up: what each answer does to the slice and the print.
QString sequenceCountQuestion(const RoleKind& kind, const std::string& strategy, int count, int limit)
{
    const QString parts = QString::fromLatin1(kind.parts);
    return QStringLiteral("The %1 strategy slices each of its %2 %3 on its own (Per Mesh Slice), more than the %4 "
                          "the settings allow; that slows the slice down.<br><br>")
               .arg(QString::fromStdString(strategy).toHtmlEscaped(), QString::number(count), parts,
                    QString::number(limit)) +
           QStringLiteral("<b>Yes</b>: slice the %1 together, faster; those that touch or overlap print as one, "
                          "without walls between them.<br>"
                          "<b>No</b>: slice them one by one, slower; each keeps its own walls.<br>"
                          "<b>Cancel Slice</b>: stop, to change the strategy first.<br><br>"
                          "Slice the %1 of the %2 strategy together?")
               .arg(parts, QString::fromStdString(strategy).toHtmlEscaped());
}

// The binding of the slicer's overrides that sets per-mesh slicing for the role in the strategy
// (with anyStrategy, in every strategy); the last one in list order; null when there is none.
const TarnBinding* perMeshBinding(const Slicer& slicer, const std::string& role, const std::string& strategy,
                                  bool anyStrategy)
{
    const TarnBinding* found = nullptr;
    for (const auto& override : slicer.paramsHandler().container()) {
        const auto* condition = dynamic_cast<const slicer::ObjectEventCondition*>(override.condition());
        if (condition == nullptr)
            continue;
        const slicer::AddresserId& id = condition->id;
        if (id.roleOp != slicer::AddresserId::Exactly || id.id.objectRoleString() != role)
            continue;
        if (anyStrategy ? id.strategyOp != slicer::AddresserId::Any
                        : (id.strategyOp != slicer::AddresserId::Exactly || id.id.strategyString() != strategy))
            continue;
        for (const TarnBinding& binding : override.bindings())
            if (binding.target() != nullptr && binding.targetPath() == PerMeshSlicePath)
                found = &binding;
    }
    return found;
}

// The remembered answer (true when none is stored). A stored value of another kind is an error: the
// slice stops rather than guess the user's answer.
bool rememberedAnswer(const GeneralSettings& settings, const std::string& key)
{
    const auto found = settings.items().find(key);
    if (found == settings.items().end())
        return true;
    if (const bool* value = std::get_if<bool>(&found->second))
        return *value;
    throw std::runtime_error("The general settings item " + key + " does not hold a truth value.");
}

bool boundValue(const TarnBinding& binding)
{
    try {
        return binding.sourceValue<bool>();
    } catch (const std::exception&) {
        // A source of another kind does not switch per-mesh slicing on.
        return false;
    }
}

} // namespace

bool TarnApplication::checkAsynchronousSliceCount(Slicer& slicer)
{
    // One role of one strategy over the limit; false: stop the slice.
    const auto checkRole = [this, &slicer](const RoleKind& kind, const std::string& strategy, int count, int limit) {
        bool stored = true;
        bool ask = true;
        // The program's own strategies (the easy and smart ones and the factory strategies) are
        // set up for slicing such parts together: the remembered answer decides without a question.
        bool programStrategy = false;
        callOnGuiThread([&] {
            stored = rememberedAnswer(generalSettings(), kind.storeKey);
            ask = (generalSettings().*kind.ask)();
            const SequenceIdHandler::Entry* entry = services().sequenceIdHandler().strategyByName(strategy);
            const auto& factory = SequenceIdHandler::FactoryStrategies;
            programStrategy = (entry != nullptr && entry->strategyType != SequenceId::StrategyType::Expert) ||
                              std::find(factory.begin(), factory.end(), strategy) != factory.end();
        });
        if (!stored && !ask)
            return true;

        const TarnBinding* binding = perMeshBinding(slicer, kind.role, strategy, false);
        if (binding == nullptr)
            binding = perMeshBinding(slicer, kind.role, strategy, true);
        auto& own = slicer.paramsHandler().baseParameters().faceSlicerParams.perMeshSlice;
        const bool perMesh = (binding != nullptr && boundValue(*binding)) || own;
        if (!perMesh)
            return true;

        bool choice = stored;
        if (programStrategy && choice)
            log::info("The {} {} of the {} strategy are sliced together: more than {} each on its own slow the "
                      "slice down",
                      count, kind.parts, strategy, limit);
        if (ask && !programStrategy) {
            int answer = -1;
            bool remember = true;
            callOnGuiThread([&] {
                MessagePopupParams params;
                params.setButtonTexts({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel Slice")});
                params.setCheckBoxText(QStringLiteral("Remember Choice"));
                params.setCheckBoxChecked(true);
                answer = services().showGeneralMessagePopup(
                    QStringLiteral("WARNING!"), sequenceCountQuestion(kind, strategy, count, limit), &params);
                remember = messagePopup().params().checkBoxChecked();
            });
            if (answer == 2 || answer == -1)
                return false;
            if (answer == 0)
                choice = true;
            else if (answer == 1)
                choice = false;
            if (remember) {
                callOnGuiThread([&] {
                    SettingsUser::settingsStore<bool>(kind.storeKey, choice);
                    (generalSettings().*kind.setAsk)(false);
                });
            }
        }
        if (choice) {
            if (binding != nullptr) {
                binding->setSourceValue(false);
            } else {
                own = false;
                slicer.actualParameters().faceSlicerParams.perMeshSlice = false;
            }
        }
        return true;
    };

    for (const auto& [strategy, meshes] : slicer.sliceMeshes()) {
        int limit = 0;
        callOnGuiThread([&] { limit = generalSettings().maxAsynchronousProcesses(); });
        if (limit == 0)
            continue;
        int supports = 0;
        int contours = 0;
        for (const auto& mesh : meshes) {
            if (mesh.mRole == SupportKind.role)
                ++supports;
            else if (mesh.mRole == ContourKind.role)
                ++contours;
        }
        if (supports > limit && !checkRole(SupportKind, strategy, supports, limit))
            return false;
        if (contours > limit && !checkRole(ContourKind, strategy, contours, limit))
            return false;
    }
    return true;
}

} // namespace tarn::app

/*
 * Passes the container's visibility on to the contours, which are children of its parent and so
 * its siblings, not its own children. The constructors connect the container's own visibleChanged
 * signal to one handler and the destructor disconnects it. The handler asks the user before it
 * shows a large number of contours.
 */
#include <QString>

#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

namespace {

// Beyond this many contours showing them asks first: each is a model with a draw of its own.
constexpr std::size_t contourConfirmationLimit = 1000;

} // namespace

ContourContainerObject::ContourContainerObject(ProjectObject& object)
{
    setName("New ContourContainter");
    setObjectType(ProjectObjectType::ContourContainer);
    setColor(mColors.defaultColor);
    setColorSetting("ApplicationControlled");
    setParent(&object);
    // Connected last, so nothing in the setup above can reach the handler.
    visibleChanged.connect<&ContourContainerObject::onVisibleChanged>(this);
}

ContourContainerObject::ContourContainerObject(const ContourContainerObject& other) : ProjectObject(other)
{
    // The connection names one receiver, so a copy has to make its own.
    visibleChanged.connect<&ContourContainerObject::onVisibleChanged>(this);
}

ContourContainerObject::~ContourContainerObject()
{
    visibleChanged.disconnect<&ContourContainerObject::onVisibleChanged>(this);
}

ContourContainerObject* ContourContainerObject::clone() const
{
    return new ContourContainerObject(*this);
}

ContourContainerObject* ContourContainerObject::cloneWithoutChildren() const
{
    return new ContourContainerObject(*this);
}

void ContourContainerObject::onVisibleChanged(Model* container)
{
    const bool visible = container->visible();
    ProjectObject* object = asProjectObject(container->parent());
    if (object == nullptr)
        return;
    if (visible) {
        const std::size_t count = object->numObjectsOfType(ProjectObjectType::Contour, true);
        // Exactly 1000 contours are shown without a question; 1001 ask. Hiding never asks.
        if (count > contourConfirmationLimit) {
            MessagePopupParams params;
            params.setButtonTexts({QStringLiteral("Yes"), QStringLiteral("No")});
            ApplicationServices* services = ApplicationServices::instance();
            const int answer = services != nullptr
                ? services->showGeneralMessagePopup(
                    QStringLiteral("Warning"),
                    QStringLiteral("This action might have a negative effect on visual performance.<br><br>Do you "
                                   "really want to show <b>%1</b> contours?")
                        .arg(count),
                    &params)
                : -1;
            // Only an answer of 0 goes on to show the contours. Anything else counts as a refusal,
            // including the -1 used when there are no application services.
            if (answer != 0) {
                // The container is already visible here, so a refusal has to set it back to match
                // its contours.
                container->setVisible(false);
                return;
            }
        }
    }
    // Children of other types keep their own visibility.
    object->for_each_child([&](ProjectObject* child) {
        if (child->objectType() == ProjectObjectType::Contour)
            child->setVisible(visible);
    });
}

} // namespace tarn::app

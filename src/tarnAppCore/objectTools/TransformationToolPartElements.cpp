// Showing and hiding the movement and rotation elements of a transformation tool part.
#include <QString>

#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"

namespace tarn::app {

namespace {

// The item names are the axis letter followed by the kind, so "Rotation" reaches XRotation,
// YRotation and ZRotation. Showing writes no values, so nothing here brings back what the items
// held before a hide.
void showKind(TransformationToolPart& part, const QString& kind, bool show)
{
    for (const char* letter : {"X", "Y", "Z"}) {
        const QString name = QString::fromLatin1(letter) + kind;
        if (!show)
            part.setValue(name, 0.0);
        part.setVisible(name, show);
    }
}

} // namespace

void TransformationToolPart::showTranslationElements(bool show)
{
    mUpdating = true;
    showKind(*this, QStringLiteral("Movement"), show);
    setVisible(QStringLiteral("SnapDist"), show);
    mUpdating = false;
    // mAxes is only read here, so a later show hands the gizmo the axes the tool was set up with
    // again.
    mGizmo->setTranslationAxes(show ? mAxes.translationAxes : Axes::None);
    updateTransformFromUI();
    emit transformChanged(mTransform);
}

void TransformationToolPart::showRotationElements(bool show)
{
    mUpdating = true;
    showKind(*this, QStringLiteral("Rotation"), show);
    setVisible(QStringLiteral("SnapAngle"), show);
    mUpdating = false;
    mGizmo->setRotationAxes(show ? mAxes.rotationAxes : Axes::None);
    updateTransformFromUI();
    emit transformChanged(mTransform);
}

} // namespace tarn::app

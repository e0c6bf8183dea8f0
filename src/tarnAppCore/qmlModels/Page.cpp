/*
 * Keeps one page's name, active flag and models, and hands the models to QML as QObject variants.
 */
#include "tarnAppCore/qmlModels/Page.h"

#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"

namespace tarn::app {

namespace {

QVariant objectVariant(QObject* object)
{
    // A null model still gives a valid variant, one that holds a null QObject pointer.
    return QVariant::fromValue(object);
}

} // namespace

Page::Page(PageType::Type pageType, const QString& name, QObject* parent)
    : QObject(parent), mName(name), mPageType(pageType)
{
}

void Page::setActive(bool active)
{
    if (active == mActive)
        return;
    mActive = active;
    // The ribbon switches before both signals, so their handlers already find it in step with the
    // page.
    if (mRibbonModel != nullptr)
        mRibbonModel->setActive(active);
    Q_EMIT activeChanged(active);
    activation(active);
}

void Page::setName(const QString& name)
{
    if (name == mName)
        return;
    mName = name;
    Q_EMIT nameChanged(name);
}

QVariant Page::menuModel() const
{
    return objectVariant(mMenuModel);
}

QVariant Page::ribbonModel() const
{
    return objectVariant(mRibbonModel);
}

QVariant Page::treeViewModel() const
{
    return objectVariant(mTreeViewModel);
}

} // namespace tarn::app

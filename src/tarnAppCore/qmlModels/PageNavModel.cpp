/*
 * Builds the three pages, plus a shared menu and one ribbon each when a popup is given, and serves
 * them as list rows whose number equals the page type. activatePage moves the active flag from one
 * page to the next and then announces the switch. The getters for the active models and the tool
 * calls forward to the active page and cope with there being none.
 */
#include "tarnAppCore/qmlModels/PageNavModel.h"

#include "core/log.h"
#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"

namespace tarn::app {

namespace {

bool isPageIndex(const QModelIndex& index, const QAbstractItemModel* model)
{
    // This check guards the subscript into mPages: an index of another model, a child index or a
    // row outside 0 to 2 is turned away.
    return index.isValid() && index.model() == model && !index.parent().isValid() && index.column() == 0 &&
           index.row() >= 0 && index.row() < PageType::NumPageTypes;
}

} // namespace

PageNavModel::PageNavModel(QObject* parent, PopupMenuModel* popupMenuModel, ProjectSelectionHandler* selection)
    : QAbstractListModel(parent)
{
    // The page type is both array position and row number, so its values must run from 0 without
    // gaps. The pages are children of this model, which deletes them.
    mPages[PageType::Design] = new Page(PageType::Design, QStringLiteral("DESIGN"), this);
    mPages[PageType::Prepare] = new Page(PageType::Prepare, QStringLiteral("PREPARE"), this);
    mPages[PageType::GCode] = new Page(PageType::GCode, QStringLiteral("GCODE"), this);
    // Without a popup the pages keep null menu and ribbon models, which is why the methods below
    // test ribbon() before using it.
    if (popupMenuModel == nullptr)
        return;
    mApplicationMenu = new MenuModel(*this, *popupMenuModel, MenuType_ApplicationMenu);
    for (Page* page : mPages) {
        page->setMenuModel(mApplicationMenu);
        page->setRibbonModel(new RibbonModel(*page, *popupMenuModel, page->pageType(), selection));
    }
}

PageNavModel::~PageNavModel()
{
    // The ribbons (and the tools they own) go before the pages and the shared menu.
    for (Page* page : mPages) {
        // The page forgets its ribbon before the delete, so code run by the ribbon's destructor
        // cannot reach it through the page. Without a popup this deletes null, which does nothing.
        RibbonModel* ribbon = page->ribbon();
        page->setRibbonModel(nullptr);
        delete ribbon;
    }
}

RibbonModel* PageNavModel::ribbon(PageType::Type type) const
{
    Page* found = page(type);
    return found != nullptr ? found->ribbon() : nullptr;
}

void PageNavModel::stopActiveTool(ToolApplyMode mode)
{
    if (mActivePage != nullptr && mActivePage->ribbon() != nullptr)
        mActivePage->ribbon()->stopActiveTool(mode);
}

RibbonToolButton* PageNavModel::activeToolButton() const
{
    if (mActivePage == nullptr || mActivePage->ribbon() == nullptr)
        return nullptr;
    return mActivePage->ribbon()->findCurrentActiveToolItem();
}

void PageNavModel::activatePage(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= PageType::NumPageTypes) {
        log::error("No page of index {}: the active page stays", pageIndex);
        return;
    }
    Page* next = mPages[static_cast<std::size_t>(pageIndex)];
    if (next == mActivePage)
        return;
    log::info("Activating page: {}", next->name().toStdString());
    Page* previous = mActivePage;
    // While the old page's handlers run, mActivePage still names that page. On the first
    // activation there is no old page, and pageChanged carries null for it.
    if (previous != nullptr)
        previous->setActive(false);
    mActivePage = next;
    next->setActive(true);
    // Goes out once both pages have their new flag and mActivePage is set, and ahead of the four
    // notifications that make QML read the active models again.
    Q_EMIT pageChanged(previous, next);
    Q_EMIT activeMenuModelChanged(activeMenuModel());
    Q_EMIT activeRibbonModelChanged(activeRibbonModel());
    Q_EMIT activeTreeViewModelChanged(activeTreeViewModel());
    Q_EMIT activePageIndexChanged(pageIndex);
}

Page* PageNavModel::page(PageType::Type type) const
{
    if (type < 0 || type >= PageType::NumPageTypes)
        return nullptr;
    return mPages[static_cast<std::size_t>(type)];
}

int PageNavModel::activePageType() const
{
    return mActivePage != nullptr ? mActivePage->pageType() : -1;
}

QVariant PageNavModel::activeMenuModel() const
{
    return mActivePage != nullptr ? mActivePage->menuModel() : QVariant();
}

QVariant PageNavModel::activeRibbonModel() const
{
    return mActivePage != nullptr ? mActivePage->ribbonModel() : QVariant();
}

void PageNavModel::setTreeViewModel(QObject* model)
{
    for (Page* page : mPages)
        if (page != nullptr)
            page->setTreeViewModel(model);
    // Sent even when the model is the same as before; while no page is active it carries an
    // invalid value.
    Q_EMIT activeTreeViewModelChanged(activeTreeViewModel());
}

QVariant PageNavModel::activeTreeViewModel() const
{
    return mActivePage != nullptr ? mActivePage->treeViewModel() : QVariant();
}

int PageNavModel::activePageIndex() const
{
    return mActivePage != nullptr ? mActivePage->pageType() : 0;
}

int PageNavModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PageType::NumPageTypes;
}

QHash<int, QByteArray> PageNavModel::roleNames() const
{
    return {{PageRole, QByteArrayLiteral("pageRole")}};
}

QVariant PageNavModel::data(const QModelIndex& index, int role) const
{
    if (!isPageIndex(index, this) || role != PageRole)
        return {};
    return QVariant::fromValue(static_cast<QObject*>(mPages[static_cast<std::size_t>(index.row())]));
}

QVariant PageNavModel::data(int idx, const QByteArray& roleName) const
{
    const QHash<int, QByteArray> roles = roleNames();
    // QHash::key falls back to -1 for an unknown name, which then fails the role test in data(). A
    // row outside 0 to 2 gives an invalid index and ends the same way.
    const int role = roles.key(roleName, -1);
    return data(this->index(idx, 0), role);
}

Qt::ItemFlags PageNavModel::flags(const QModelIndex& index) const
{
    if (!isPageIndex(index, this))
        return Qt::NoItemFlags;
    return Qt::ItemIsEditable;
}

bool PageNavModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // No row, no change to announce.
    if (!isPageIndex(index, this) || value == data(index, role))
        return false;
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

} // namespace tarn::app

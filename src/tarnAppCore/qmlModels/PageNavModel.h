#pragma once

#include <array>

#include <QAbstractListModel>
#include <QByteArray>
#include <QVariant>

#include "tarnAppCore/project/PageType.h"

namespace tarn::app {

class MenuModel;
class Page;
class PopupMenuModel;
class ProjectSelectionHandler;
class RibbonModel;
class RibbonToolButton;
enum class ToolApplyMode : int;

// The window's three pages (Design, Prepare, G-code, in page-type order) as a list model with the
// one role 257 "pageRole" (the row's Page), and the active page. activatePage switches the page and
// emits pageChanged, which the application answers by making that page's project the active one.
// No page is active until the first activation. Given the window's popup, it also makes the
// application menu that the pages share and each page's ribbon. GUI thread only.
class PageNavModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariant activeMenuModel READ activeMenuModel NOTIFY activeMenuModelChanged)
    Q_PROPERTY(QVariant activeRibbonModel READ activeRibbonModel NOTIFY activeRibbonModelChanged)
    Q_PROPERTY(QVariant activeTreeViewModel READ activeTreeViewModel NOTIFY activeTreeViewModelChanged)
    Q_PROPERTY(int activePageIndex READ activePageIndex NOTIFY activePageIndexChanged)

public:
    static constexpr int PageRole = Qt::UserRole + 1;

    explicit PageNavModel(QObject* parent, PopupMenuModel* popupMenuModel = nullptr,
                          ProjectSelectionHandler* selection = nullptr);
    ~PageNavModel() override;

    // The application menu (null without a popup) and the ribbon of a page (null likewise).
    MenuModel* applicationMenuModel() const { return mApplicationMenu; }
    RibbonModel* ribbon(PageType::Type type) const;
    // The active page's ribbon ends its active tool with the mode; nothing without an active page.
    void stopActiveTool(ToolApplyMode mode);
    // The active page's active tool button, or null.
    RibbonToolButton* activeToolButton() const;

    // Makes the page of that index (0 to 2) the active one; the active page again changes nothing,
    // and an index outside 0 to 2 is logged and changes nothing.
    Q_INVOKABLE void activatePage(int pageIndex);

    Page* page(PageType::Type type) const;
    // The project tree model every page shows (not owned; null takes it away again).
    void setTreeViewModel(QObject* model);
    Page* activePage() const { return mActivePage; }
    // The active page's type, -1 while none is active.
    int activePageType() const;

    // The active page's models; an invalid value while no page is active.
    QVariant activeMenuModel() const;
    QVariant activeRibbonModel() const;
    QVariant activeTreeViewModel() const;
    // The active page's type, 0 while none is active.
    int activePageIndex() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The value of the named role for row idx; an unknown name answers as role -1 does.
    Q_INVOKABLE QVariant data(int idx, const QByteArray& roleName) const;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores nothing: false when the value equals what data gives, else announces the change.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    void pageChanged(tarn::app::Page* prevPage, tarn::app::Page* nextPage);
    void activeMenuModelChanged(QVariant model);
    void activeRibbonModelChanged(QVariant model);
    void activeTreeViewModelChanged(QVariant model);
    void activePageIndexChanged(int index);

private:
    std::array<Page*, PageType::NumPageTypes> mPages{};
    Page* mActivePage = nullptr;
    MenuModel* mApplicationMenu = nullptr;
};

} // namespace tarn::app

#pragma once

#include <functional>

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/settings/ProjectObjectColors.h"

namespace tarn::app {

class ApplicationServices;
class ComboModelDataProvider;
class ContextMenuComboItem;

// The list behind one combo box of the object context menu: the items of its provider, the item
// of the selected objects' current value (chosen each time the menu is prepared) and the choice
// the user makes, applied to the selected objects and their descendants. The colour combo adds
// new colours through a colour dialog whose preview paints the selected objects without an undo
// step; cancelling gives every previewed object back its own colour. GUI thread only.
class ContextMenuComboModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool showColorDialog READ showColorDialog NOTIFY showColorDialogChanged)
    Q_PROPERTY(int selectedItemIndex READ selectedItemIndex NOTIFY selectedItemIndexChanged)
    Q_PROPERTY(QVariant selectedItem READ selectedItemVariant NOTIFY selectedItemChanged)
public:
    enum Roles { ComboItemRole = Qt::UserRole + 1, NameRole };

    // The provider is not owned; this model's destructor empties its list.
    ContextMenuComboModel(QObject& parent, ApplicationServices& services, ComboModelDataProvider& provider);
    ~ContextMenuComboModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setUseColorDialog(bool use) { mUseColorDialog = use; }
    bool useColorDialog() const { return mUseColorDialog; }
    bool showColorDialog() const { return mShowColorDialog; }
    void setShowColorDialog(bool show);
    int selectedItemIndex() const;
    QVariant selectedItemVariant() const;
    ContextMenuComboItem* selectedItem() const;
    ComboModelDataProvider& provider() const { return mProvider; }

    // Regenerates the provider's items, keeping the selected position when it is still a row.
    void initModel();
    // Shows the value of the selected objects (called when the context menu is prepared).
    void onActivated();
    void setSelectedItem(ContextMenuComboItem* item);
    void setSelectedItemIndex(int index);
    // The objects a choice reads and changes: no projects; contours only when nothing else is there.
    static ProjectObjectSet filterSelection(const ProjectObjectSet& objects);
    void onActionSelectItem(ContextMenuComboItem* item);
    // True when the colour dialog takes over (the list stays open until it answers).
    bool onActionAddSetting();
    void addItem(float red, float green, float blue);
    // Paints the active project's selected objects (no undo step, nothing stored).
    void setPreviewColor(const QColor& color);
    // Where the add action takes its colour when no dialog is used.
    void setNextColorSource(std::function<QColor()> source) { mNextColor = std::move(source); }

    // The drop-down list's click; true when the list is to close.
    Q_INVOKABLE bool onItemSelected(int index);
    // The texts of all items, the hidden ones included.
    Q_INVOKABLE QStringList itemNames() const;
    Q_INVOKABLE void onColorDialogColorPreviewChanged(QColor color);
    Q_INVOKABLE void onColorDialogAccepted(QColor color);
    Q_INVOKABLE void onColorDialogCanceled();

Q_SIGNALS:
    void showColorDialogChanged(bool show);
    void selectedItemIndexChanged(int index);
    void selectedItemChanged(QVariant item);

private:
    ProjectObjectSet chosenObjects() const;
    // Remembers each selected object's colours once, at the first preview of a dialog.
    void rememberPreviewedColors();
    void restorePreviewedColors();

    struct PreviewedObject {
        ProjectObjectGuard object;
        ProjectObjectColors colors;
    };

    ApplicationServices& mServices;
    ComboModelDataProvider& mProvider;
    bool mUseColorDialog = false;
    bool mShowColorDialog = false;
    bool mPreviewing = false;
    std::vector<PreviewedObject> mPreviewed;
    std::function<QColor()> mNextColor;
};

} // namespace tarn::app

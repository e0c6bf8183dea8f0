#pragma once

#include <memory>
#include <string>

#include <QList>
#include <QVariant>

#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::app {

class EditableTextPropertyItem;
class SettingsDataObject;

// A wizard page listing the store's templates of one setting type as a tree of manufacturers and
// template names, with a filter and one selected template (the default template, else the first
// one). The add pages build on it; OK there makes a new entry from the selected template.
class NewSettingPageModelBase : public SettingsWizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QList<QVariant> data READ modelData NOTIFY dataChanged)
    Q_PROPERTY(QString listName READ listName CONSTANT)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectedNameChanged)
    Q_PROPERTY(QString refusalText READ refusalText NOTIFY refusalTextChanged)

public:
    NewSettingPageModelBase(QObject* parent, SettingsWizard& wizard, AppSettings& settings, AppSettingType settingType,
                            WizardPageType type);
    ~NewSettingPageModelBase() override;

    // Builds the tree on the first activation.
    void activate() override;
    // A refused name keeps the wizard open.
    bool okAccepted() const override { return mRefusalText.isEmpty(); }
    // Makes the entry (the add pages); false when the name was refused (the page shows why).
    virtual bool createInstance();

    Q_INVOKABLE void setSelectedItem(int index);
    Q_INVOKABLE void filter(const QString& text);

    const QList<QVariant>& modelData() const { return mData; }
    void setModelData(const QList<QVariant>& data);
    const QString& listName() const { return mListName; }
    void setListName(const QString& name) { mListName = name; }
    void setDefaultSelection(const QString& name) { mDefaultSelection = name; }
    const QString& selectedName() const { return mSelectedName; }
    void setSelectedName(const QString& name);
    const QString& refusalText() const { return mRefusalText; }
    void setRefusalText(const QString& text);
    // The node of the selected name, or null.
    SettingsDataObject* selectedListItem() const;
    SettingsDataObject* findByDisplayName(const QString& name) const;
    void updateListItems();
    EditableTextPropertyItem* nameEdit() const { return mNameEdit; }

Q_SIGNALS:
    void dataChanged();
    void selectedNameChanged();
    void refusalTextChanged();

protected:
    bool createInstanceFromVariant(const std::string& variant);
    // Adds a copy of the template under the new name and makes it active; false when the name is
    // refused (shown on the page) or the template cannot be found.
    bool createSettingInstance(const std::string& templateName, const std::string& variant,
                               const std::string& newName);
    void setNameEdit(EditableTextPropertyItem* edit) { mNameEdit = edit; }
    // The name field takes a typed text only when the name may be given.
    bool onValidateName(QVariant name);

private:
    std::unique_ptr<SettingsDataObject> mRoot;
    EditableTextPropertyItem* mNameEdit = nullptr;
    QString mListName;
    QString mDefaultSelection;
    QString mSelectedName;
    QString mRefusalText;
    QList<QVariant> mData;
};

} // namespace tarn::app

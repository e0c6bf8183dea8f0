#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

// A value picked from a list: the entries live in the item's EnumListModel, the item keeps the
// current row and writes the chosen entry's value (an int) through its binding. Every selection, by
// row, text or value, ends with the entry that holds the bound value selected: the item follows its
// own valueChanged and re-selects the first entry of that value. QML writes the picked row to
// currentIndex; `comboType` (a UIComboBoxType) tells it which combo control to load.
class ChoicesPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(tarn::app::EnumListModel* enumListModel READ enumListModel NOTIFY enumListModelChanged)
    Q_PROPERTY(QString currentText READ currentText WRITE setCurrentText NOTIFY currentTextChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int comboType READ comboType CONSTANT)
    Q_PROPERTY(bool canAddChoice READ canAddChoice CONSTANT)
public:
    ChoicesPropertyItem(QObject* parent, UIComboBoxType comboType, bool canAddChoice);
    ChoicesPropertyItem(PropertyItemType type, QObject* parent, UIComboBoxType comboType, bool canAddChoice);

    // The int of an integer constant source, else the text of a string constant source, else an
    // invalid QVariant.
    QVariant value() const override;
    // The default read the same way as the value: the int of an integer default (an enum choice's
    // typed default too, which the plain conversion does not know), else the text of a string
    // default, else the base's reading.
    QVariant defaultValue() const override;
    // Selects the entry whose value is the variant's number (0 when it does not convert); a value
    // no entry has logs a failed check and selects row 0.
    void setValue(const QVariant& value) override;
    // Selects the entry; null clears the selection without touching the value.
    void setValue(const EnumInternalData* entry);
    // An int variant is taken as a row: true when 0 <= row < the row count. Any other variant logs
    // "Value can not be converted to Enum Property" and is refused.
    bool validateValue(const QVariant& value) override;

    EnumListModel* enumListModel() { return mEnumListModel; }
    const EnumListModel* enumListModel() const { return mEnumListModel; }
    int comboType() const { return static_cast<int>(mComboType); }
    bool canAddChoice() const { return mCanAddChoice; }

    int currentIndex() const { return mCurrentIndex; }
    const EnumInternalData* currentItem() const { return mEnumListModel->itemByIndex(mCurrentIndex); }
    QString currentText() const;
    // -1 clears the selection (no signal, value untouched); a row outside the list logs a failed
    // check and selects row 0.
    void setCurrentIndex(int row);
    // A text no entry has logs a failed check and selects row 0.
    void setCurrentText(const QString& text);
    void setCurrentText(const std::string& text);
    // A value no entry has logs a failed check and selects row 0.
    void setCurrentIndexByValue(int value);

    // Replace the list (empty lists are ignored). The texts keep the current row's number (and
    // signal currentTextChanged when that row's text changes); new entries clear the selection
    // (without currentIndexChanged).
    void setEnumStrings(const DynamicArray<std::string>& texts);
    void setEnumData(const DynamicArray<EnumInternalData>& entries);
    template <NamedEnum E> void setEnumDataFromEnum() { setEnumData(EnumListModel::createEnumDataFromEnum<E>()); }
    // Icon paths, one per entry; kept for the views, read by neither item nor model.
    void setIcons(const DynamicArray<std::string>& icons) { mIcons = icons; }
    const DynamicArray<std::string>& icons() const { return mIcons; }

    // The add button of the combo popup was pressed: emits addChoice.
    Q_INVOKABLE void onAddChoiceClicked();

    // Selects the entry that holds the bound value (the text for text choices).
    virtual void setIndexFromBinding();
    // Writes the chosen entry into the binding's source and target.
    virtual void setValueInternal(const EnumInternalData& entry);

Q_SIGNALS:
    void enumListModelChanged();
    void currentTextChanged();
    void currentIndexChanged();
    void enumsChanged();
    void addChoice();

private Q_SLOTS:
    void onValueChanged(const QVariant& value);

protected:
    // The bound int of an integer source, or false when the source holds none.
    bool boundInt(int& value) const;
    // Whether the binding holds the entry's value already (choosing it writes nothing new): a
    // read-only item selects such an entry only.
    virtual bool holdsEntry(const EnumInternalData& entry) const;

private:
    EnumListModel* mEnumListModel;
    UIComboBoxType mComboType;
    int mCurrentIndex = -1;
    bool mCanAddChoice;
    DynamicArray<std::string> mIcons;
};

} // namespace tarn::app

#pragma once

class QString;
class QVariant;

namespace tarn::app {

// One item of the general settings page: writing its value goes through the item's binding into
// the bound GeneralSettings field and keeps the page in step.
class GeneralSettingsPageItem {
public:
    virtual ~GeneralSettingsPageItem() = default;
    virtual void setValue(const QVariant& value) = 0;

protected:
    GeneralSettingsPageItem() = default;
    GeneralSettingsPageItem(const GeneralSettingsPageItem&) = default;
    GeneralSettingsPageItem& operator=(const GeneralSettingsPageItem&) = default;
};

// The general settings page as the setters of GeneralSettings see it. The interface's page model
// implements it and installs itself on the GeneralSettings it shows while it exists.
class GeneralSettingsPage {
public:
    virtual ~GeneralSettingsPage() = default;
    // The item of that name, or null; the page keeps owning it.
    virtual GeneralSettingsPageItem* findPropertyItemByName(const QString& name) = 0;

protected:
    GeneralSettingsPage() = default;
    GeneralSettingsPage(const GeneralSettingsPage&) = default;
    GeneralSettingsPage& operator=(const GeneralSettingsPage&) = default;
};

} // namespace tarn::app

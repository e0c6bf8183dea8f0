#pragma once

#include <array>
#include <functional>

#include <QObject>

#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

class TarnApplication;

// Whether the settings dialog is open and on which tab it opens; closing it commits the edits made
// in its pages to the program and writes the settings archive (there is no cancel). A save that
// fails is shown to the user, and the edits stay in memory. GUI thread only.
class SettingsDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showDialog READ showDialog NOTIFY showDialogChanged)
    Q_PROPERTY(int startPageIndex READ startPageIndex NOTIFY startPageIndexChanged)

public:
    // The setting type of each tab, in tab order.
    static const std::array<AppSettingType, 7> PageIndexPerSettingType;

    // The application is the parent; it commits and saves after closing.
    explicit SettingsDialog(TarnApplication& app);

    bool showDialog() const { return mShowDialog; }
    int startPageIndex() const { return mStartPageIndex; }
    // Opening selects the type's tab (a type without a tab keeps the last one); a request that
    // changes nothing does nothing.
    void setShowDialog(bool show, AppSettingType type);
    static int pageIndexBySettingType(AppSettingType type);

    // The view's report that the dialog window became hidden.
    Q_INVOKABLE void onDialogClosed();

Q_SIGNALS:
    void showDialogChanged();
    void startPageIndexChanged();

private:
    TarnApplication& mApp;
    int mStartPageIndex = 0;
    bool mShowDialog = false;
};

} // namespace tarn::app

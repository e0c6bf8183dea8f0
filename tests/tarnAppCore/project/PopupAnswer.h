#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {

// Answers the message popup with a button (-1 closes it) and a state of its check box, and keeps
// what the popup showed.
class PopupAnswer {
public:
    explicit PopupAnswer(app::MessagePopupModel& model) : mModel(model)
    {
        QObject::connect(&model, &app::MessagePopupModel::showPopupChanged, &model, [this](bool showing) {
            if (!showing) {
                QTimer::singleShot(0, &mModel, [this] { mModel.onClosed(); });
                return;
            }
            ++asked;
            title = mModel.params().title();
            message = mModel.params().message();
            buttons = mModel.params().buttonTexts();
            checkBox = mModel.params().checkBoxText();
            mModel.setCheckBoxChecked(tick);
            QTimer::singleShot(0, &mModel, [this] { mModel.setReturnCode(button); });
        });
    }

    int button = 0;
    bool tick = false;
    int asked = 0;
    QString title;
    QString message;
    QStringList buttons;
    QString checkBox;

private:
    app::MessagePopupModel& mModel;
};

} // namespace tarn::test

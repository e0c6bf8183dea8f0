#include "tarnAppCore/application/PrinterInterfaceURLPopupModel.h"

#include <QEventLoop>

#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"

namespace tarn::app {

namespace {

EditableTextPropertyItem* makeAddressPopupBox(const char* name, const char* label, const char* toolTip,
                                              bool masked, QObject* parent)
{
    auto* box = new EditableTextPropertyItem(parent);
    box->setName(QString::fromLatin1(name));
    box->setViewName(QString::fromLatin1(label));
    box->setIsPassword(masked);
    if (toolTip != nullptr)
        box->setToolTip(QString::fromLatin1(toolTip));
    return box;
}

} // namespace

PrinterInterfaceURLPopupModel::PrinterInterfaceURLPopupModel(QObject* parent) : QObject(parent)
{
    mFileName = makeAddressPopupBox("GCodeExportFileName", "File Name", "Target file name", false, this);
    mUrl = makeAddressPopupBox("GCodeExportURL", "URL", "Target URL to export to", false, this);
    mUsername = makeAddressPopupBox("GCodeExportUserName", "Username", nullptr, false, this);
    mPassword = makeAddressPopupBox("GCodeExportPassword", "Password", nullptr, true, this);
    for (EditableTextPropertyItem* box : {mFileName, mUrl, mUsername, mPassword})
        connect(box, &EditableTextPropertyItem::enterPressed, this, &PrinterInterfaceURLPopupModel::onEnterPressed);
}

PrinterInterfaceURLPopupModel::~PrinterInterfaceURLPopupModel() = default;

int PrinterInterfaceURLPopupModel::show()
{
    if (mShown)
        return Cancelled;
    mReturnCode = Waiting;
    mShown = true;
    Q_EMIT showPopupChanged(true);
    QEventLoop loop;
    connect(this, &PrinterInterfaceURLPopupModel::returnCodeReceived, &loop, [&loop] { loop.quit(); });
    // An answer given while the popup opened (in a slot of showPopupChanged) ends the wait at once.
    if (mReturnCode == Waiting)
        loop.exec();
    const int answer = mReturnCode;
    mShown = false;
    Q_EMIT showPopupChanged(false);
    return answer;
}

void PrinterInterfaceURLPopupModel::setReturnCode(int retCode)
{
    mReturnCode = retCode;
    Q_EMIT returnCodeReceived(retCode);
}

void PrinterInterfaceURLPopupModel::onPopupClosed()
{
    if (mReturnCode == Waiting)
        mReturnCode = Cancelled;
}

bool PrinterInterfaceURLPopupModel::allBoxesFilled() const
{
    // The user and password boxes count also while hidden: the caller fills them from the
    // interface.
    for (const EditableTextPropertyItem* box : {mFileName, mUrl, mUsername, mPassword})
        if (box->text().isEmpty())
            return false;
    return true;
}

void PrinterInterfaceURLPopupModel::onEnterPressed(bool isValid)
{
    if (!mShown || !isValid || !allBoxesFilled())
        return;
    setReturnCode(Accepted);
}

void PrinterInterfaceURLPopupModel::setNeedsAuthentication(bool needs)
{
    if (mNeedsAuthentication == needs)
        return;
    mNeedsAuthentication = needs;
    mUsername->setVisible(needs);
    mPassword->setVisible(needs);
    Q_EMIT needsAuthChanged(needs);
}

void PrinterInterfaceURLPopupModel::setTitle(const QString& title)
{
    if (mTitle == title)
        return;
    mTitle = title;
    Q_EMIT titleChanged(mTitle);
}

void PrinterInterfaceURLPopupModel::setFileName(const std::string& text)
{
    mFileName->setValue(QString::fromStdString(text));
}

void PrinterInterfaceURLPopupModel::setUrl(const std::string& text)
{
    mUrl->setValue(QString::fromStdString(text));
}

void PrinterInterfaceURLPopupModel::setUsername(const std::string& text)
{
    mUsername->setValue(QString::fromStdString(text));
}

void PrinterInterfaceURLPopupModel::setPassword(const std::string& text)
{
    mPassword->setValue(QString::fromStdString(text));
}

std::string PrinterInterfaceURLPopupModel::fileName() const
{
    return mFileName->text().toStdString();
}

std::string PrinterInterfaceURLPopupModel::url() const
{
    return mUrl->text().toStdString();
}

std::string PrinterInterfaceURLPopupModel::username() const
{
    return mUsername->text().toStdString();
}

std::string PrinterInterfaceURLPopupModel::password() const
{
    return mPassword->text().toStdString();
}

QVariant PrinterInterfaceURLPopupModel::fileNameEditBox() const
{
    return QVariant::fromValue(static_cast<QObject*>(mFileName));
}

QVariant PrinterInterfaceURLPopupModel::urlEditBox() const
{
    return QVariant::fromValue(static_cast<QObject*>(mUrl));
}

QVariant PrinterInterfaceURLPopupModel::usernameEditBox() const
{
    return QVariant::fromValue(static_cast<QObject*>(mUsername));
}

QVariant PrinterInterfaceURLPopupModel::passwordEditBox() const
{
    return QVariant::fromValue(static_cast<QObject*>(mPassword));
}

} // namespace tarn::app

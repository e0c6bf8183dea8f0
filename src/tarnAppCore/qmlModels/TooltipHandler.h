#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"

namespace tarn::app {

// One video of a tooltip: its file URL and its title.
class TooltipVideoData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filePath READ filePath CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    TooltipVideoData(const QString& filePath, const QString& title, QObject* parent)
        : QObject(parent), mFilePath(filePath), mTitle(title)
    {
    }
    const QString& filePath() const { return mFilePath; }
    const QString& title() const { return mTitle; }

private:
    QString mFilePath;
    QString mTitle;
};

// A parsed tooltip: its HTML and its videos, which it owns (its QObject children).
class TooltipData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString htmlText READ htmlText CONSTANT)
    Q_PROPERTY(QVariantList videoList READ videoList CONSTANT)

public:
    explicit TooltipData(QObject* parent = nullptr) : QObject(parent) {}
    ~TooltipData() override;

    const QString& htmlText() const { return mHtmlText; }
    const QVariantList& videoList() const { return mVideoList; }
    void setHtmlText(const QString& html) { mHtmlText = html; }
    // Deletes the videos of the current list, then keeps the new one.
    void setVideoList(const QVariantList& list);

private:
    QString mHtmlText;
    QVariantList mVideoList;
};

// What QML asks of tooltips: a text split into its HTML and its videos, the texts of the tooltips
// data file by id, links coloured for hover feedback, and the wizard pages' current tooltip.
// Every parse gives a new data object that the QML engine owns, so two views never share one.
class TooltipHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY tooltipChanged)

public:
    static const QString VideoTag;
    static const QString TitleTag;

    explicit TooltipHandler(QObject* parent = nullptr) : QObject(parent) {}
    // Deletes the parsed data objects that the QML engine has not collected by then.
    ~TooltipHandler() override;

    const QString& tooltip() const { return mTooltip; }
    void setTooltip(const QString& tooltip);

    // A new TooltipData (owned by the QML engine when QML calls) with the text and its videos.
    Q_INVOKABLE QVariant parseTooltip(const QString& tooltip);
    // The text of the tooltips data file with the empty style block in front.
    Q_INVOKABLE QVariant getWikiTooltip(const QString& tooltipId);
    Q_INVOKABLE QString replaceUrlColor(const QString& html, const QString& hoveredLinkText, const QVariant& linkColor,
                                        const QVariant& linkHoverColor) const;

    // The videos of the leading lines of the text, children of the parent.
    QVariantList parseVideoData(const QString& text, QObject* parent) const;
    static void parseLineParams(const QString& line, DynamicArray<QString>& files, DynamicArray<QString>& titles);

Q_SIGNALS:
    void tooltipChanged(QString tooltip);

private:
    QString mTooltip;
    // Every data object handed out and not yet gone (the engine may collect them meanwhile).
    QList<QPointer<TooltipData>> mParsed;
};

} // namespace tarn::app

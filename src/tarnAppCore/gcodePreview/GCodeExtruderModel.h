#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "core/Signal.h"
#include "slicer/printer/PrinterStateManager.h"
#include "tarnAppCore/gcodePreview/GCodeIndexes.h"

namespace tarn::app {

// The extruder panel's texts: what the command at the preview position does (where the head is
// and how far it moved, the filament it fed, its speed, the print time so far), the panel's window
// position, the print's outline in the window (which the panel keeps clear of) and whether it
// shows.
class GCodeExtruderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QString header READ header NOTIFY headerChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)
    // The rectangle the print's box covers in the window; empty while unknown (no print, or a part
    // of it behind the camera).
    Q_PROPERTY(QRectF printRect READ printRect NOTIFY printRectChanged)

public:
    using StateManager = slicer::PrinterStateManager<slicer::AdvancedGCodeStatistics<float>>;
    static const QString rowNames;

    explicit GCodeExtruderModel(QObject& parent);

    Signal<void(int)> headIndexChanged;

    // The texts for the command at the state index, from the nearest check point.
    void update(const StateManager& states, StateIndex index);
    void clear();

    void setActHeadIndex(int index);
    int actHeadIndex() const { return mHeadIndex; }
    void setShow(bool show);
    void setVisibleInCamera(bool visible);
    void setVisible(bool visible);
    void setPosition(const QPointF& position);
    void setPrintRect(const QRectF& rect);
    void setHeader(const QString& header);
    void setLabel(const QString& label);
    void setValue(const QString& value);

    bool visible() const { return mVisible; }
    const QString& header() const { return mHeader; }
    const QString& label() const { return mLabel; }
    const QString& value() const { return mValue; }
    const QPointF& position() const { return mPosition; }
    const QRectF& printRect() const { return mPrintRect; }

Q_SIGNALS:
    void visibleChanged(bool visible);
    void headerChanged(QString header);
    void labelChanged(QString label);
    void valueChanged(QString value);
    void positionChanged(QPointF position);
    void printRectChanged(QRectF rect);

private:
    bool mShow = false;
    bool mVisibleInCamera = false;
    bool mVisible = false;
    int mHeadIndex = -1;
    QString mHeader;
    QString mLabel = rowNames;
    QString mValue;
    QPointF mPosition{0.0, 0.0};
    QRectF mPrintRect;
};

} // namespace tarn::app

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/printer/PrinterStateManager.h"
#include "tarnAppCore/gcodePreview/GCodeIndexes.h"

namespace tarn::app {

// The G-code text panel: a window of the active G-code's lines around the preview position, the
// current line highlighted on a fixed row (the middle one; just below it for an even count).
// Lines are one per leaf command, so a line's index is the command's state index. Every line goes
// into the rich text escaped, so a comment read from a file shows as the characters it holds and
// never as markup.
//
// The text of a whole print runs to tens of megabytes, so it is never held: once the panel shows
// (visible with room for a row) the model lists the tree's leaves, and each cut of the window
// writes the few lines it shows. The model keeps the commands only weakly and shows no line once
// they are gone; the tree's owner calls onTreeChanging before it changes the tree in place and
// updateGCodeText after every change.
class GCodeTextModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int activeRowIndex READ activeRowIndex NOTIFY activeRowIndexChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QString header READ header NOTIFY headerChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    using StateManager = slicer::PrinterStateManager<slicer::AdvancedGCodeStatistics<float>>;
    // The current line's colour: light on the panel's highlight bar (a contrast of 6.6:1).
    static constexpr const char* currentLineColor = "#ffb3e1";

    explicit GCodeTextModel(QObject& parent);

    // The lines of the tree, listed when the panel first shows; null clears the panel.
    void updateGCodeText(const std::shared_ptr<const slicer::PrinterCommands>& commands);
    // The tree is about to change in place (a leaf added or taken out): the listed leaves are
    // dropped, and listed again from the changed tree when the window is next cut.
    void onTreeChanging();
    // The preview position (clamped to the last line).
    void onLayerPositionChanged(const StateManager& manager, StateIndex index);
    void setPosition(std::uint64_t position);
    Q_INVOKABLE void onNumAvailableRowsChanged(int rows);
    void update();
    void clear();

    void setText(const QString& text);
    void setHeader(const QString& header);
    void setActiveRowIndex(int index);
    void setVisible(bool visible);

    int activeRowIndex() const { return mActiveRowIndex; }
    bool visible() const { return mVisible; }
    const QString& header() const { return mHeader; }
    const QString& text() const { return mText; }
    // Lists pending lines first.
    QStringList lines() const;
    int lineCount() const;
    QString line(int index) const;
    bool textPending() const { return mPending; }
    std::uint64_t position() const { return mPosition; }
    int availableRows() const { return mAvailableRows; }

Q_SIGNALS:
    void activeRowIndexChanged(int index);
    void visibleChanged(bool visible);
    void headerChanged(QString header);
    void textChanged(QString text);

private:
    std::uint64_t mPosition = 0;
    int mAvailableRows = 0;
    int mActiveRowIndex = 0;
    bool mVisible = true;
    QString mHeader;
    QString mText;
    void buildPending() const;
    bool panelShown() const { return mVisible && mAvailableRows > 0; }

    // The tree while it lives (its leaves listed first); the list is dropped once it is gone.
    std::shared_ptr<const slicer::PrinterCommands> liveTree() const;
    // The text of a listed line; the caller holds the tree (liveTree) and the index is in range.
    QString listedLine(std::size_t index) const;

    // The leaves of mCommands in the order of their lines; valid only while the tree lives.
    mutable std::vector<const slicer::PrinterCommand*> mLeaves;
    mutable std::weak_ptr<const slicer::PrinterCommands> mCommands;
    mutable bool mPending = false;
    mutable slicer::GCodeBuilder mWriter;
};

} // namespace tarn::app

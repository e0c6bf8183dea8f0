#pragma once

#include <array>
#include <memory>
#include <string>

#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include "core/DynamicArray.h"
#include "slicer/printer/AdvancedGCodeStatistics.h"

namespace tarn::slicer {
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

// A duration as "H:mm:ss" (the clock wraps every 24 hours), with "N days, " in front from one day.
QString secondsToStr(double seconds);
// A length with three decimals in mm below 1000, in m below 1000000, otherwise in km.
QString mmToStr(double millimetres);
// A time of day on the 12-hour clock with its "am" or "pm" ("2:45 pm").
QString clockTimeToStr(const QTime& time);

// One text of the statistics panel; its kind (UIGCodeStatItemType) says how the panel draws it.
class GCodeStatsItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int type READ type CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    GCodeStatsItem(QObject& parent, int type, QString text);

    int type() const { return mType; }
    const QString& text() const { return mText; }
    void setText(const QString& text);

Q_SIGNALS:
    void textChanged(QString text);

private:
    int mType;
    QString mText;
};

namespace GCodeStats {

// What the panel keeps of one head's filament.
struct FilamentData {
    double densityFactor = 0.0;
    double priceFactor = 0.0;
    std::string productName;
};

// The value items of one head's block: four value columns, price, weight.
using ValueItemContainer = std::array<GCodeStatsItem*, 6>;

} // namespace GCodeStats

// The statistics panel of the G-code page: a flat list of texts in a five-column grid: the totals,
// then the price and weight of one head's filament, or one block per head.
class GCodeStatsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QVariant items READ itemsVariant NOTIFY itemsChanged)

public:
    using Statistics = slicer::AdvancedGCodeStatistics<float>;
    using HeadStatistics = slicer::PerHeadGCodeStatistics<float>;

    explicit GCodeStatsModel(QObject& parent);
    ~GCodeStatsModel() override;

    // New statistics and filaments for the printer; every value shows "-".
    void setPrinter(const slicer::FdmPrinter<float>& printer);
    // Replays the whole tree and fills in the values.
    void update(const slicer::PrinterCommands& commands);
    // No items and no filaments; the statistics stay.
    void clear();

    bool visible() const { return mVisible; }
    void setVisible(bool visible);
    const QVector<GCodeStatsItem*>& items() const { return mItems; }
    QVariant itemsVariant() const;
    const Statistics& statistics() const { return *mStatistics; }
    const DynamicArray<GCodeStats::FilamentData>& filaments() const { return mFilaments; }

    void destroyItems();
    void createItems();
    void updateValueItems();

    static void totalLabel(QString& label);
    static void headLabel(QString& label, const HeadStatistics& head);
    void filamentsLabel(QString& label, const HeadStatistics& head, std::size_t headIndex) const;
    void totalValue(QString& c1, QString& c2, QString& c3, QString& c4) const;
    static void headValue(QString& c1, QString& c2, QString& c3, QString& c4, const HeadStatistics& head);
    void filamentsValue(QString& price, QString& weight, const HeadStatistics& head, std::size_t headIndex) const;

Q_SIGNALS:
    void visibleChanged(bool visible);
    void itemsChanged(QVariant items);

private:
    GCodeStatsItem* add(int type, const QString& text);
    // The entry for the head, the last one past the end, null without filaments.
    const GCodeStats::FilamentData* filamentFor(std::size_t headIndex) const;

    bool mVisible = true;
    std::unique_ptr<slicer::FdmPrinter<float>> mPrinter;
    std::unique_ptr<Statistics> mStatistics;
    DynamicArray<GCodeStats::FilamentData> mFilaments;
    QVector<GCodeStatsItem*> mItems;
    std::array<GCodeStatsItem*, 4> mTotalValues{};
    std::array<GCodeStatsItem*, 2> mSingleHeadValues{};
    DynamicArray<GCodeStats::ValueItemContainer> mHeadValues;
};

} // namespace tarn::app

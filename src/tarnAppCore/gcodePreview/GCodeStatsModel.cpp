/*
 * Replays a G-code's commands into a statistics object and presents the result as a flat list of
 * text items. setPrinter replaces the statistics, the filament data and the items; update resets
 * and replays, rebuilds the items and then fills in their values. Label and value items hold
 * several lines each, and a row is formed only by equal line positions across neighbouring items,
 * so a row added to a label needs its line in each column too. The cached cell pointers refer to
 * objects in mItems and are cleared whenever those are destroyed.
 */
#include "tarnAppCore/gcodePreview/GCodeStatsModel.h"

#include <cmath>
#include <limits>
#include <utility>

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

namespace {

using slicer::MoveKind;

// The item kinds as plain ints, the form in which an item exposes its type to QML.
constexpr int Header = static_cast<int>(UIGCodeStatItemType::GCodeStatHeader);
constexpr int SubHeader = static_cast<int>(UIGCodeStatItemType::GCodeStatSubHeader);
constexpr int Label = static_cast<int>(UIGCodeStatItemType::GCodeStatLabel);
constexpr int Value = static_cast<int>(UIGCodeStatItemType::GCodeStatValue);
constexpr int WideLabel = static_cast<int>(UIGCodeStatItemType::GCodeStatWideLabelItem);

// Fills each value cell until updateValueItems writes a result, and stays for price and weight
// when there is no filament data.
const QString noValue = QStringLiteral("-");
const QString zeroShare = QStringLiteral("(0.0%)");

// A ratio of 0.256 becomes "(25.6%)". The largest double is passed through unscaled, since
// multiplying it by 100 would overflow to infinity.
QString share(double ratio)
{
    const double largest = std::numeric_limits<double>::max();
    const double shown = ratio == largest || ratio == -largest ? ratio : ratio * 100.0;
    return QStringLiteral("(") + QString::number(shown, 'f', 1) + QStringLiteral("%)");
}

QString repeated(const QString& text, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// 93784 seconds are 1 day and 7384 seconds, which untranslated reads "1 days, 2:03:04". Fractions
// of a second are cut off, not rounded.
QString secondsToStr(double seconds)
{
    // Converting NaN or infinity to an integer is undefined, so these count as 0, as do negative
    // durations.
    if (!std::isfinite(seconds) || seconds < 0.0)
        seconds = 0.0;
    const auto days = static_cast<long long>(std::floor(seconds / 86400.0));
    // The remainder stays below 86400, so it fits the int that addSecs takes and does not pass
    // midnight.
    const long long whole = static_cast<long long>(seconds) % 86400;
    const QString clock = QTime(0, 0).addSecs(static_cast<int>(whole)).toString(QStringLiteral("H:mm:ss"));
    if (days > 0)
        return QString::number(days) + QStringLiteral(" ") + QCoreApplication::translate("GCodeStats", "days")
               + QStringLiteral(", ") + clock;
    return clock;
}

// The C locale keeps the wording of "am" and "pm" independent of the user's language settings.
QString clockTimeToStr(const QTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("h:mm ap"));
}

// The magnitude picks the unit, so negative lengths scale alike: 1500 reads "1.500 m" and -2500
// reads "-2.500 m".
QString mmToStr(double millimetres)
{
    if (std::fabs(millimetres) < 1000.0)
        return QString::number(millimetres, 'f', 3) + QStringLiteral(" mm");
    if (std::fabs(millimetres) < 1000000.0)
        return QString::number(millimetres * 0.001, 'f', 3) + QStringLiteral(" m");
    return QString::number(millimetres * 0.000001, 'f', 3) + QStringLiteral(" km");
}

GCodeStatsItem::GCodeStatsItem(QObject& parent, int type, QString text)
    : QObject(&parent), mType(type), mText(std::move(text))
{
}

void GCodeStatsItem::setText(const QString& text)
{
    if (text == mText)
        return;
    mText = text;
    Q_EMIT textChanged(text);
}

// The statistics take the address of the printer, so mPrinter has to stay declared before
// mStatistics: it is then built first and destroyed last.
GCodeStatsModel::GCodeStatsModel(QObject& parent)
    : QObject(&parent),
      mPrinter(std::make_unique<slicer::FdmPrinter<float>>(1)),
      mStatistics(std::make_unique<Statistics>(mPrinter.get()))
{
}

GCodeStatsModel::~GCodeStatsModel()
{
    // The items are also children of this object, but QObject would delete them only after mItems
    // and the other members are gone.
    destroyItems();
}

void GCodeStatsModel::setPrinter(const slicer::FdmPrinter<float>& printer)
{
    mTotalValues.fill(nullptr);
    mSingleHeadValues.fill(nullptr);
    mHeadValues.clear();
    mFilaments.clear();
    // One entry per head in head order, so a head's index also finds its filament.
    for (const auto& head : printer.heads) {
        GCodeStats::FilamentData data;
        data.densityFactor = static_cast<double>(head.filament.densityFactor());
        data.priceFactor = static_cast<double>(head.filament.priceFactor());
        data.productName = head.filament.productName();
        mFilaments.push_back(std::move(data));
    }
    // The statistics read the printer while commands are applied: they keep their own copy.
    auto copy = std::make_unique<slicer::FdmPrinter<float>>(printer);
    // The new statistics replace the old ones before the next line frees the old printer, so at no
    // time do statistics point to a destroyed printer.
    mStatistics = std::make_unique<Statistics>(copy.get());
    mPrinter = std::move(copy);
    destroyItems();
    createItems();
}

void GCodeStatsModel::update(const slicer::PrinterCommands& commands)
{
    // Without the reset, a second G-code would add to the figures of the first. The values are
    // read only after the replay is closed.
    mStatistics->reset();
    commands.applyOn(*mStatistics);
    mStatistics->close();
    // The items are rebuilt from the head count of the statistics, so the cells match the values
    // written next.
    destroyItems();
    createItems();
    updateValueItems();
}

void GCodeStatsModel::clear()
{
    mTotalValues.fill(nullptr);
    mSingleHeadValues.fill(nullptr);
    mHeadValues.clear();
    destroyItems();
    mFilaments.clear();
}

void GCodeStatsModel::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(visible);
}

QVariant GCodeStatsModel::itemsVariant() const
{
    QVariantList list;
    // Items go out as plain QObject pointers, through which QML reads their properties; the model
    // keeps ownership.
    for (GCodeStatsItem* item : mItems)
        list.append(QVariant::fromValue(static_cast<QObject*>(item)));
    return list;
}

// The order of calls is the order in the grid. The model is the parent, so an item lives until
// destroyItems or the end of the model.
GCodeStatsItem* GCodeStatsModel::add(int type, const QString& text)
{
    auto* item = new GCodeStatsItem(*this, type, text);
    mItems.append(item);
    return item;
}

void GCodeStatsModel::destroyItems()
{
    // The list is emptied and announced before the deletion, so that views can let go of the items
    // while the objects still exist.
    const QVector<GCodeStatsItem*> old = std::exchange(mItems, {});
    mTotalValues.fill(nullptr);
    mSingleHeadValues.fill(nullptr);
    mHeadValues.clear();
    Q_EMIT itemsChanged(itemsVariant());
    qDeleteAll(old);
}

void GCodeStatsModel::createItems()
{
    QString label;
    add(Header, QStringLiteral("Total statistics"));
    totalLabel(label);
    add(Label, label);
    // The label and these four values together fill one row of the grid.
    for (auto& item : mTotalValues)
        item = add(Value, noValue);
    const std::size_t heads = mStatistics->headCount();
    // With one head, a block of its own would mostly repeat the totals, so only price and weight
    // follow. With no heads the other branch runs its loop zero times and adds nothing.
    if (heads == 1) {
        add(WideLabel, QStringLiteral("Price and weight: "));
        filamentsLabel(label, *mStatistics->getHeadStat(0), 0);
        add(Label, label);
        mSingleHeadValues[0] = add(Value, noValue);
        mSingleHeadValues[1] = add(Value, noValue);
    } else {
        // Sized before the loop, so the cells reference below points into storage that no longer
        // moves.
        mHeadValues.container().resize(heads);
        for (std::size_t i = 0; i < heads; ++i) {
            const HeadStatistics* head = mStatistics->getHeadStat(static_cast<int>(i));
            // With three heads and two filaments, the third block gets the unavailable title,
            // while filamentFor still gives it the second filament.
            add(SubHeader, i < mFilaments.size() ? QStringLiteral("Head %1 statistics").arg(i + 1)
                                                 : QStringLiteral("!Head (unavailable)"));
            headLabel(label, *head);
            add(Label, label);
            GCodeStats::ValueItemContainer& cells = mHeadValues[i];
            for (std::size_t k = 0; k < 4; ++k)
                cells[k] = add(Value, noValue);
            add(WideLabel, QStringLiteral("Price and weight: "));
            filamentsLabel(label, *head, i);
            add(Label, label);
            cells[4] = add(Value, noValue);
            cells[5] = add(Value, noValue);
        }
    }
    Q_EMIT itemsChanged(itemsVariant());
}

void GCodeStatsModel::updateValueItems()
{
    std::array<QString, 4> columns;
    totalValue(columns[0], columns[1], columns[2], columns[3]);
    for (std::size_t k = 0; k < 4; ++k)
        if (mTotalValues[k] != nullptr)
            mTotalValues[k]->setText(columns[k]);
    QString price;
    QString weight;
    if (mStatistics->headCount() == 1) {
        filamentsValue(price, weight, *mStatistics->getHeadStat(0), 0);
        // Both cells are set and cleared together, so testing the first covers the second.
        if (mSingleHeadValues[0] != nullptr) {
            mSingleHeadValues[0]->setText(price);
            mSingleHeadValues[1]->setText(weight);
        }
        return;
    }
    // Runs over the cells and not over the heads: after clear() there are none, and nothing is
    // written.
    for (std::size_t i = 0; i < mHeadValues.size(); ++i) {
        const HeadStatistics& head = *mStatistics->getHeadStat(static_cast<int>(i));
        headValue(columns[0], columns[1], columns[2], columns[3], head);
        filamentsValue(price, weight, head, i);
        GCodeStats::ValueItemContainer& cells = mHeadValues[i];
        for (std::size_t k = 0; k < 4; ++k)
            cells[k]->setText(columns[k]);
        cells[4]->setText(price);
        cells[5]->setText(weight);
    }
}

// Seven rows. The line breaks in the columns of totalValue are counted against this text.
void GCodeStatsModel::totalLabel(QString& label)
{
    label = QStringLiteral("Duration\nFinish\nFilament length\nExtruding move\nTravel move\nZ move\nRetract-prime");
}

// Five rows: compared with the totals, the finish time and the Z move are left out, which
// headValue has to match.
void GCodeStatsModel::headLabel(QString& label, const HeadStatistics&)
{
    label = QStringLiteral("Duration\nFilament length\nExtruding move\nTravel move\nRetract-prime");
}

const GCodeStats::FilamentData* GCodeStatsModel::filamentFor(std::size_t headIndex) const
{
    if (mFilaments.empty())
        return nullptr;
    // With two entries, head index 5 gets entry 1. The check above is needed because size() - 1
    // would wrap for an empty list.
    return &mFilaments[std::min(headIndex, mFilaments.size() - 1)];
}

void GCodeStatsModel::filamentsLabel(QString& label, const HeadStatistics&, std::size_t headIndex) const
{
    const GCodeStats::FilamentData* filament = filamentFor(headIndex);
    // Without a filament entry there is no price or weight to tell.
    label = filament != nullptr ? QStringLiteral("- ") + QString::fromStdString(filament->productName) + QStringLiteral(":")
                                : QString();
}

void GCodeStatsModel::filamentsValue(QString& price, QString& weight, const HeadStatistics& head,
                                     std::size_t headIndex) const
{
    const GCodeStats::FilamentData* filament = filamentFor(headIndex);
    if (filament == nullptr) {
        price = noValue;
        weight = noValue;
        return;
    }
    // The length is in millimetres, so both factors work per millimetre: 2000 mm with a density
    // factor of 0.003 gives "~6.0 g", and with a price factor of 0.0001 "~0.20 $".
    const double length = head.length(MoveKind::Extrusion);
    price = QStringLiteral("~") + QString::number(length * filament->priceFactor, 'f', 2) + QStringLiteral(" $");
    weight = QStringLiteral("~") + QString::number(length * filament->densityFactor, 'f', 1) + QStringLiteral(" g");
}

// Fills one string per column: amounts, shares of the moved length, times and shares of the total
// time.
void GCodeStatsModel::totalValue(QString& c1, QString& c2, QString& c3, QString& c4) const
{
    const Statistics& stats = *mStatistics;
    const auto S = [&stats](MoveKind kind) { return secondsToStr(stats.totalTime(kind)); };
    const auto M = [&stats](MoveKind kind) { return mmToStr(stats.totalLength(kind)); };
    const double total = stats.totalTime(MoveKind::Total);
    const double moved = stats.totalLength(MoveKind::Move);
    // Whole days do not change the time of day, so they are dropped before the cast to int: 90000
    // seconds move the clock by 3600. The current time is read at this call, so the shown finish
    // stays as it is until the next update.
    const QTime finish = QTime::currentTime().addSecs(static_cast<int>(std::fmod(std::trunc(total), 86400.0)));
    c1 = QStringList{S(MoveKind::Total), clockTimeToStr(finish), M(MoveKind::Extrusion),
                     M(MoveKind::ExtrusionMove), M(MoveKind::Travel), M(MoveKind::ZMove), M(MoveKind::Prime)}
             .join(QLatin1Char('\n'));
    // Three breaks skip the duration, finish and filament rows, so the first share stands beside
    // "Extruding move".
    c2 = QStringLiteral("\n\n\n");
    // Dividing by a moved length of 0 would give NaN or infinity instead of a percentage.
    if (moved == 0.0) {
        c2 += QStringLiteral("(0.0%)\n(0.0%)\n(0.0%)\n");
    } else {
        // Each share ends with a break, so the last row, "Retract-prime", stays empty in this
        // column.
        for (MoveKind kind : {MoveKind::ExtrusionMove, MoveKind::Travel, MoveKind::ZMove})
            c2 += share(stats.totalLength(kind) / moved) + QStringLiteral("\n");
    }
    c3 = QStringLiteral("\n\n\n") + QStringList{S(MoveKind::ExtrusionMove), S(MoveKind::Travel), S(MoveKind::ZMove),
                                                S(MoveKind::Prime)}
                                        .join(QLatin1Char('\n'));
    if (total == 0.0) {
        c4 = repeated(zeroShare, 7);
    } else {
        QStringList shares;
        // Of a total of 3600 seconds, 450 seconds of travel read "(12.5%)". Unlike the length
        // column, this one has an entry for priming.
        for (MoveKind kind : {MoveKind::ExtrusionMove, MoveKind::Travel, MoveKind::ZMove, MoveKind::Prime})
            shares << share(stats.totalTime(kind) / total);
        c4 = QStringLiteral("\n\n\n") + shares.join(QLatin1Char('\n'));
    }
}

// Works like totalValue for a single head, with its lines counted against the five rows of
// headLabel.
void GCodeStatsModel::headValue(QString& c1, QString& c2, QString& c3, QString& c4, const HeadStatistics& head)
{
    const auto S = [&head](MoveKind kind) { return secondsToStr(head.time(kind)); };
    const auto M = [&head](MoveKind kind) { return mmToStr(head.length(kind)); };
    const double total = head.time(MoveKind::Total);
    const double moved = head.length(MoveKind::Move);
    c1 = QStringList{S(MoveKind::Total), M(MoveKind::Extrusion), M(MoveKind::ExtrusionMove), M(MoveKind::Travel),
                     M(MoveKind::Prime)}
             .join(QLatin1Char('\n'));
    // Two breaks here, as only the duration and filament rows come before "Extruding move".
    c2 = QStringLiteral("\n\n");
    if (moved == 0.0) {
        c2 += QStringLiteral("(0.0%)\n(0.0%)\n");
    } else {
        for (MoveKind kind : {MoveKind::ExtrusionMove, MoveKind::Travel})
            c2 += share(head.length(kind) / moved) + QStringLiteral("\n");
    }
    // Three times for rows three to five; the order of the kinds has to follow the label.
    c3 = QStringLiteral("\n\n") + QStringList{S(MoveKind::ExtrusionMove), S(MoveKind::Travel), S(MoveKind::Prime)}
                                      .join(QLatin1Char('\n'));
    if (total == 0.0) {
        c4 = repeated(zeroShare, 5);
    } else {
        QStringList shares;
        for (MoveKind kind : {MoveKind::ExtrusionMove, MoveKind::Travel, MoveKind::Prime})
            shares << share(head.time(kind) / total);
        c4 = QStringLiteral("\n\n") + shares.join(QLatin1Char('\n'));
    }
}

} // namespace tarn::app

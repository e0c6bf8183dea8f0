#include "tarnAppCore/settings/NaturalOrder.h"

#include <QCollator>
#include <QLocale>

namespace tarn::app {

bool naturalLess(const QString& a, const QString& b)
{
    // One collator per thread: a collator is not safe to share between threads.
    static thread_local const QCollator collator = [] {
        QCollator made{QLocale(QLocale::English, QLocale::UnitedStates)};
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

} // namespace tarn::app

// The rules of automatic profile switching as the bus carries them: an
// array of (id, program, window class, profile, enabled).
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

#include <vector>

#include "store/records.h"

namespace pointrix::bus {

struct BusAppProfileRule {
    uint id = 0;
    QString program;
    QString windowClass;
    uint profile = 0;
    bool enabled = false;
    bool operator==(const BusAppProfileRule&) const = default;
};

QDBusArgument& operator<<(QDBusArgument& argument, const BusAppProfileRule& rule);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusAppProfileRule& rule);

// Makes the list known to Qt D-Bus; before the first property is read.
void RegisterAppProfileRuleList();
QList<BusAppProfileRule> BusRules(const std::vector<store::AppProfileRule>& rules);

}  // namespace pointrix::bus

Q_DECLARE_METATYPE(pointrix::bus::BusAppProfileRule)

/*
 * Converts stored profile rules to their D-Bus form and teaches Qt to marshal them. Both stream
 * operators must handle the fields in the same order, which gives each rule the signature (ussub).
 */
#include "ui/bus/app_profile_rule_list.h"

#include <QDBusMetaType>

namespace pointrix::bus {

QDBusArgument& operator<<(QDBusArgument& argument, const BusAppProfileRule& rule) {
    argument.beginStructure();
    argument << rule.id << rule.program << rule.windowClass << rule.profile << rule.enabled;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusAppProfileRule& rule) {
    argument.beginStructure();
    argument >> rule.id >> rule.program >> rule.windowClass >> rule.profile >> rule.enabled;
    argument.endStructure();
    return argument;
}

void RegisterAppProfileRuleList() {
    qDBusRegisterMetaType<BusAppProfileRule>();
    // The list is a type of its own to Qt and needs its own registration.
    qDBusRegisterMetaType<QList<BusAppProfileRule>>();
}

QList<BusAppProfileRule> BusRules(const std::vector<store::AppProfileRule>& rules) {
    QList<BusAppProfileRule> list;
    for (const store::AppProfileRule& r : rules) {
        // Profiles below 0 go out as 0; a bare cast would turn -1 into 4294967295.
        list.push_back({static_cast<uint>(r.id), QString::fromStdString(r.program),
                        QString::fromStdString(r.windowClass),
                        static_cast<uint>(r.profile > 0 ? r.profile : 0), r.enabled});
    }
    return list;
}

}  // namespace pointrix::bus

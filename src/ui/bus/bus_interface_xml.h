// The <interface> elements of the introspection files shipped in data/dbus/,
// built into the program so what the service shows is what is installed.
#pragma once

#include <QString>

namespace pointrix::bus {

QString ManagerInterfaceXml();
QString DeviceInterfaceXml();
QString AppProfilesInterfaceXml();

}  // namespace pointrix::bus

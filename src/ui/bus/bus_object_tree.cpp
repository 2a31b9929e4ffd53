/*
 * Serves many D-Bus objects through one virtual object registered at the root, looking paths up in
 * a map. SetObject gives a path its interfaces and records their property values as the baseline
 * that AnnounceChanges later compares with. Incoming calls pass through handleMessage, which
 * answers introspection, ping and property requests itself and hands the rest to the interfaces'
 * call functions. Property changes are not noticed by themselves: AnnounceChanges has to be called
 * after them.
 */
#include "ui/bus/bus_object_tree.h"

#include <QDBusVariant>

namespace pointrix::bus {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

const QString kStandardInterfacesXml = QStringLiteral(
    "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "    <method name=\"Introspect\">\n"
    "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n"
    "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
    "    <method name=\"Get\">\n"
    "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"value\" type=\"v\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <method name=\"GetAll\">\n"
    "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"values\" type=\"a{sv}\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <method name=\"Set\">\n"
    "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"value\" type=\"v\" direction=\"in\"/>\n"
    "    </method>\n"
    "    <signal name=\"PropertiesChanged\">\n"
    "      <arg name=\"interface_name\" type=\"s\"/>\n"
    "      <arg name=\"changed_properties\" type=\"a{sv}\"/>\n"
    "      <arg name=\"invalidated_properties\" type=\"as\"/>\n"
    "    </signal>\n"
    "  </interface>\n");

}  // namespace

BusObjectTree::BusObjectTree(QDBusConnection connection, QString root)
    : connection_(std::move(connection)), root_(std::move(root)) {}

BusObjectTree::~BusObjectTree() {
    // Only a path this object registered is released, so a failed Register does not remove another
    // owner's object.
    if (registered_) {
        connection_.unregisterObject(root_, QDBusConnection::UnregisterTree);
    }
}

bool BusObjectTree::Register() {
    // SubPath routes calls for every path below the root here, so objects can come and go without
    // further registration.
    registered_ = connection_.registerVirtualObject(root_, this, QDBusConnection::SubPath);
    return registered_;
}

void BusObjectTree::SetObject(const QString& path, std::vector<BusInterface> interfaces) {
    Object& object = objects_[path];
    object.interfaces = std::move(interfaces);
    object.announced.clear();
    for (const BusInterface& i : object.interfaces) {
        // The current values count as already announced, so setting or replacing an object sends
        // no signal.
        object.announced[i.name] = i.properties ? i.properties() : QVariantMap();
    }
}

void BusObjectTree::RemoveObject(const QString& path) {
    objects_.erase(path);
}

void BusObjectTree::AnnounceChanges(const QString& path) {
    auto it = objects_.find(path);
    if (it == objects_.end()) {
        return;
    }
    // The properties functions must not replace or remove this object, as the loop is still
    // walking its interfaces.
    for (const BusInterface& i : it->second.interfaces) {
        if (!i.properties) {
            continue;
        }
        const QVariantMap now = i.properties();
        QVariantMap& before = it->second.announced[i.name];
        QVariantMap changed;
        // Only keys present now are compared. If a level goes from 40 to 35 and the charging flag
        // stays the same, only the level is sent; a key that has vanished leaves the baseline
        // without a signal.
        for (auto p = now.cbegin(); p != now.cend(); ++p) {
            if (!before.contains(p.key()) || before.value(p.key()) != p.value()) {
                changed.insert(p.key(), p.value());
            }
        }
        before = now;
        if (!changed.isEmpty()) {
            // The last list names properties invalidated without a value; it is empty because the
            // new values are sent along.
            EmitSignal(path, kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                       {i.name, changed, QStringList()});
        }
    }
}

void BusObjectTree::EmitSignal(const QString& path, const QString& interface, const QString& member,
                               const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    signal.setArguments(arguments);
    connection_.send(signal);
}

QStringList BusObjectTree::Children(const QString& path) const {
    // The closing slash keeps /a/b from matching /a/bc. The path "/" already has it.
    const QString prefix = path.endsWith('/') ? path : path + '/';
    QStringList children;
    for (const auto& [objectPath, object] : objects_) {
        if (!objectPath.startsWith(prefix)) {
            continue;
        }
        // Only the next path segment counts. For /a, the objects /a/b/c and /a/b/d give a single
        // "b", even when /a/b has no object itself, so a browser can still reach them.
        const QString child = objectPath.mid(prefix.size()).section('/', 0, 0);
        if (!child.isEmpty() && !children.contains(child)) {
            children.push_back(child);
        }
    }
    return children;
}

// Returns only the inside of the node element. A path without an object lists just its children,
// and an unknown one gives an empty string.
QString BusObjectTree::introspect(const QString& path) const {
    QString xml;
    if (auto it = objects_.find(path); it != objects_.end()) {
        xml += kStandardInterfacesXml;
        for (const BusInterface& i : it->second.interfaces) {
            xml += i.xml;
            if (!xml.endsWith('\n')) {
                xml += '\n';
            }
        }
    }
    for (const QString& child : Children(path)) {
        xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(child);
    }
    return xml;
}

// The pointer is valid only until the object's interface list changes.
const BusInterface* BusObjectTree::Find(const Object& object, const QString& interface) const {
    for (const BusInterface& i : object.interfaces) {
        if (i.name == interface) {
            return &i;
        }
    }
    return nullptr;
}

QDBusMessage BusObjectTree::Properties(const QDBusMessage& message, const Object& object) const {
    const QVariantList args = message.arguments();
    const QString member = message.member();
    // All three methods take the interface name first. An empty name matches no interface unless
    // one is registered without a name.
    const BusInterface* i = args.isEmpty() ? nullptr : Find(object, args.at(0).toString());
    // Checked before the interface, so Set gets the read-only error whatever its arguments are.
    if (member == QLatin1String("Set")) {
        return message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
            QStringLiteral("every property of this object is read-only"));
    }
    if (i == nullptr) {
        return message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
            QStringLiteral("no such interface on this object"));
    }
    // Read afresh for each request, so a reply can be newer than the last announced values.
    const QVariantMap all = i->properties ? i->properties() : QVariantMap();
    if (member == QLatin1String("GetAll") && args.size() == 1) {
        return message.createReply(QVariant::fromValue(all));
    }
    if (member == QLatin1String("Get") && args.size() == 2) {
        const QString name = args.at(1).toString();
        if (!all.contains(name)) {
            return message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                QStringLiteral("no property %1 in %2").arg(name, i->name));
        }
        // The QDBusVariant wrapper gives the reply the type "v" that Get promises; without it the
        // value would go out as its own bare type.
        return message.createReply(QVariant::fromValue(QDBusVariant(all.value(name))));
    }
    // Reached for an unknown member or a wrong number of arguments.
    return message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("Get (ss), GetAll (s) or Set (ssv)"));
}

// True tells Qt that the message is dealt with, including when an error was sent or the reply
// comes later; false leaves it to Qt.
bool BusObjectTree::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    const QDBusConnection& peer = connection;
    const QString path = message.path();
    const QString interface = message.interface();
    if (interface == kIntrospectableInterface && message.member() == QLatin1String("Introspect")) {
        // Qt answers this itself for registered paths; a direct call still gets an answer.
        QString xml = QStringLiteral(
            "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n");
        // introspect gives only the inner elements, so the document header and the outer node are
        // added here.
        xml += introspect(path) + QStringLiteral("</node>\n");
        peer.send(message.createReply(xml));
        return true;
    }
    if (interface == QLatin1String("org.freedesktop.DBus.Peer") &&
        message.member() == QLatin1String("Ping")) {
        peer.send(message.createReply());
        return true;
    }
    auto it = objects_.find(path);
    if (it == objects_.end()) {
        peer.send(message.createErrorReply(QDBusError::UnknownObject,
                                           QStringLiteral("no object at %1").arg(path)));
        return true;
    }
    if (interface == kPropertiesInterface) {
        peer.send(Properties(message, it->second));
        return true;
    }
    for (const BusInterface& i : it->second.interfaces) {
        // D-Bus lets a caller omit the interface. Each one with a call function is then tried in
        // order until one answers with something other than UnknownMethod.
        if ((interface.isEmpty() || interface == i.name) && i.call) {
            // The function must not replace or remove this object while it runs, as that would
            // destroy the function itself.
            if (std::optional<QDBusMessage> reply = i.call(message)) {
                if (reply->type() == QDBusMessage::ErrorMessage &&
                    reply->errorName() ==
                        QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") &&
                    interface.isEmpty()) {
                    continue;  // another interface may have it
                }
                peer.send(*reply);
            }
            // Also reached without a reply to send: the handler answers later, and a second answer
            // from here would be wrong.
            return true;
        }
    }
    // No interface matched, or none of those tried for a call without an interface knew the
    // method.
    peer.send(message.createErrorReply(
        QDBusError::UnknownMethod,
        QStringLiteral("no method %1 in %2").arg(message.member(), interface)));
    return true;
}

}  // namespace pointrix::bus

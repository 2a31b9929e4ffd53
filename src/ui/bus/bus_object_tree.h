// Objects below one root path on a D-Bus connection, each with its
// interfaces. Answers Introspect, the Properties interface and method
// calls; announces changed properties with PropertiesChanged. New
// interfaces are added to an object without touching this code.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace pointrix::bus {

struct BusInterface {
    QString name;
    QString xml;  // its <interface> element, as introspection shows it
    // Every property's current value.
    std::function<QVariantMap()> properties;
    // A method call of this interface: the reply to send (a return or an
    // error), or nothing when the reply goes out later.
    std::function<std::optional<QDBusMessage>(const QDBusMessage&)> call;
};

class BusObjectTree final : public QDBusVirtualObject {
  public:
    BusObjectTree(QDBusConnection connection, QString root);
    ~BusObjectTree() override;
    BusObjectTree(const BusObjectTree&) = delete;
    BusObjectTree& operator=(const BusObjectTree&) = delete;

    // Registers the root path (and everything below it); false when taken.
    bool Register();

    bool Has(const QString& path) const { return objects_.count(path) != 0; }
    void SetObject(const QString& path, std::vector<BusInterface> interfaces);
    void RemoveObject(const QString& path);
    // Sends PropertiesChanged for every property of the object whose value
    // differs from the last one announced.
    void AnnounceChanges(const QString& path);
    void EmitSignal(const QString& path, const QString& interface, const QString& member,
                    const QVariantList& arguments);
    QDBusConnection& Connection() { return connection_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    struct Object {
        std::vector<BusInterface> interfaces;
        std::map<QString, QVariantMap> announced;  // by interface
    };
    QDBusMessage Properties(const QDBusMessage& message, const Object& object) const;
    const BusInterface* Find(const Object& object, const QString& interface) const;
    QStringList Children(const QString& path) const;

    QDBusConnection connection_;
    QString root_;
    bool registered_ = false;
    std::map<QString, Object> objects_;
};

}  // namespace pointrix::bus

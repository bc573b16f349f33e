"""A StatusNotifierItem host, as the notification areas of KDE and GNOME run it: it owns
org.kde.StatusNotifierWatcher on the session bus, takes the items that register, and reads and
drives them (their properties, Activate, and the com.canonical.dbusmenu menu they export).

Imported, `Host(address)` runs it in a thread of the test. Run as a program it is driven line by
line from standard input as a panel drives an icon: "activate", "secondary", "menu", "click ID";
each answer, and each icon that registers, is one JSON line on standard output:

    python3 sni_host.py BUS_ADDRESS
"""

import json
import sys
import threading

import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""

ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"


class Item:
    """One registered item: the bus name that registered it and its object path."""

    def __init__(self, bus, service, path):
        self.bus, self.service, self.path = bus, service, path

    def _call(self, path, iface, method, args, reply="()"):
        return self.bus.call_sync(self.service, path, iface, method, args,
                                  GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def prop(self, name):
        return self._call(self.path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ITEM_IFACE, name)), "(v)")[0]

    def activate(self, x=0, y=0):
        self._call(self.path, ITEM_IFACE, "Activate", GLib.Variant("(ii)", (x, y)))

    def secondary_activate(self, x=0, y=0):
        """What a middle click on the icon sends."""
        self._call(self.path, ITEM_IFACE, "SecondaryActivate", GLib.Variant("(ii)", (x, y)))

    def menu_path(self):
        return self.prop("Menu")

    def menu_entries(self):
        """(id, label, enabled, visible, type) of the menu's first level, in order."""
        _, layout = self._call(self.menu_path(), MENU_IFACE, "GetLayout",
                               GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        entries = []
        for child in layout[2]:
            ident, props, _ = child
            entries.append((ident, props.get("label", ""), props.get("enabled", True),
                            props.get("visible", True), props.get("type", "standard")))
        return entries

    def about_to_show(self):
        self._call(self.menu_path(), MENU_IFACE, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")

    def click(self, ident):
        self._call(self.menu_path(), MENU_IFACE, "Event",
                   GLib.Variant("(isvu)", (ident, "clicked", GLib.Variant("s", ""), 0)))


class Host:
    """Runs its own main loop in a thread; items() is safe to call from the test's thread."""

    def __init__(self, address, on_register=None):
        self._on_register = on_register
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self._items = []
        self._lock = threading.Lock()
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self.bus.register_object("/StatusNotifierWatcher", info, self._method, self._property, None)
        self._own("org.kde.StatusNotifierWatcher")
        self._own("org.kde.StatusNotifierHost-%d" % id(self))
        self._loop = GLib.MainLoop()
        self._thread = threading.Thread(target=self._loop.run, daemon=True)
        self._thread.start()

    def _own(self, name):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "RequestName",
                                   GLib.Variant("(su)", (name, 4)), GLib.VariantType("(u)"),
                                   Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        if reply != 1:
            raise RuntimeError(f"could not own {name} on the test's bus (reply {reply})")

    def _method(self, conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            arg = params.unpack()[0]
            # Items name either their object path (then the sender is the service) or a bus name.
            service, item_path = (sender, arg) if arg.startswith("/") else (arg, "/StatusNotifierItem")
            item = Item(self.bus, service, item_path)
            with self._lock:
                self._items.append(item)
            if self._on_register:
                self._on_register(item)
            conn.emit_signal(None, path, iface, "StatusNotifierItemRegistered",
                             GLib.Variant("(s)", (service + item_path,)))
        invocation.return_value(None)

    def _property(self, conn, sender, path, iface, name):
        if name == "RegisteredStatusNotifierItems":
            with self._lock:
                return GLib.Variant("as", [i.service + i.path for i in self._items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def items(self):
        with self._lock:
            return list(self._items)

    def stop(self):
        self._loop.quit()
        self._thread.join(timeout=5)


def main(address):
    lock = threading.Lock()

    def say(value):
        with lock:
            print(json.dumps(value), flush=True)

    host = Host(address, on_register=lambda item: say({"item": [item.service, item.path]}))
    say({"ready": True})
    for line in sys.stdin:
        word, *rest = line.split() or [""]
        try:
            item = host.items()[-1]
            if word == "activate":
                item.activate(10, 10)
                say({"done": word})
            elif word == "secondary":
                item.secondary_activate(10, 10)
                say({"done": word})
            elif word == "menu":
                # A panel asks before it shows the menu, then reads it.
                item.about_to_show()
                say({"menu": [{"id": ident, "label": label, "enabled": enabled}
                              for ident, label, enabled, _, kind in item.menu_entries() if kind != "separator"]})
            elif word == "click":
                item.click(int(rest[0]))
                say({"done": word})
            else:
                say({"error": "unknown command " + word})
        except Exception as e:  # the test reads the reason
            say({"error": str(e)})
    host.stop()


if __name__ == "__main__":
    main(sys.argv[1])

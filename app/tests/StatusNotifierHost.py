"""A StatusNotifierItem host as KDE's panel or GNOME's extension is one, on a session bus of the
test's own: the watcher service with a host registered (which is what makes Qt put its icon on
the bus instead of the X11 notification area). It is driven line by line from standard input
as a panel drives an icon: "activate", "secondary", "menu", "click ID"; each answer, and each
icon that registers, is one JSON line on standard output.

    python3 StatusNotifierHost.py BUS_ADDRESS
"""

import json
import os
import sys

from gi.repository import Gio, GLib

WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
<method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
<method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
<property name="RegisteredStatusNotifierItems" type="as" access="read"/>
<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
<property name="ProtocolVersion" type="i" access="read"/>
<signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
<signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
<signal name="StatusNotifierHostRegistered"/>
</interface></node>"""

bus = Gio.DBusConnection.new_for_address_sync(
    sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None, None)
items = []


def say(value):
    print(json.dumps(value), flush=True)


def on_call(conn, sender, path, iface, method, params, invocation):
    if method == "RegisterStatusNotifierItem":
        service = params.unpack()[0]
        name, obj = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
        items.append((name, obj))
        conn.emit_signal(None, path, iface, "StatusNotifierItemRegistered", GLib.Variant("(s)", (name + obj,)))
        say({"item": [name, obj]})
    invocation.return_value(None)


def on_get(conn, sender, path, iface, prop):
    return {"RegisteredStatusNotifierItems": GLib.Variant("as", [a + b for a, b in items]),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0)}[prop]


def call(name, path, iface, method, args):
    return bus.call_sync(name, path, iface, method, args, None, Gio.DBusCallFlags.NONE, 10000, None)


def menu_path(name, obj):
    return call(name, obj, "org.freedesktop.DBus.Properties", "Get",
                GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu"))).unpack()[0]


def command(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    word, *rest = line.split()
    try:
        name, obj = items[-1]
        if word in ("activate", "secondary"):
            method = "Activate" if word == "activate" else "SecondaryActivate"
            call(name, obj, "org.kde.StatusNotifierItem", method, GLib.Variant("(ii)", (10, 10)))
            say({"done": word})
        elif word == "menu":
            path = menu_path(name, obj)
            # A panel asks before it shows the menu, then reads it.
            call(name, path, "com.canonical.dbusmenu", "AboutToShow", GLib.Variant("(i)", (0,)))
            layout = call(name, path, "com.canonical.dbusmenu", "GetLayout",
                          GLib.Variant("(iias)", (0, -1, ["label", "enabled", "type"]))).unpack()
            entries = []
            for cid, props, _ in layout[1][2]:
                if props.get("type") == "separator":
                    continue
                entries.append({"id": cid, "label": props.get("label", ""), "enabled": props.get("enabled", True)})
            say({"menu": entries})
        elif word == "click":
            path = menu_path(name, obj)
            call(name, path, "com.canonical.dbusmenu", "Event",
                 GLib.Variant("(isvu)", (int(rest[0]), "clicked", GLib.Variant("i", 0), 0)))
            say({"done": word})
        else:
            say({"error": "unknown command " + word})
    except Exception as e:  # the test reads the reason
        say({"error": str(e)})
    return True


info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
bus.register_object("/StatusNotifierWatcher", info.interfaces[0], on_call, on_get, None)
Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE, None, None)
Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierHost-%d" % os.getpid(), Gio.BusNameOwnerFlags.NONE,
                               None, None)
loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
GLib.idle_add(lambda: say({"ready": True}) or False)
loop.run()

// Varlo focus reporter: GNOME Shell lets no ordinary program ask which window has the focus
// (org.gnome.Shell.Introspect is refused to them and gives no process), so this extension tells
// the Varlo windows that ask: Subscribe() answers the focused window's process, and every move
// of the focus is then sent to each subscriber alone (Focused on its own bus name), never
// broadcast. Nothing else.
'use strict';

const { Gio, GLib } = imports.gi;

const BUS_NAME = 'io.github.varlo.FocusReporter';
const OBJECT_PATH = '/io/github/varlo/FocusReporter';
const LISTENER_PATH = '/io/github/varlo/FocusListener';
const LISTENER_INTERFACE = 'io.github.varlo.FocusListener';
const INTERFACE = `
<node>
  <interface name="io.github.varlo.FocusReporter">
    <method name="Subscribe">
      <arg type="u" direction="out" name="pid"/>
    </method>
  </interface>
</node>`;

class FocusReporter {
    enable() {
        this._subscribers = new Map(); // bus name -> name watch
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        this._focus = global.display.connect('notify::focus-window', () => this._tell());
    }

    disable() {
        global.display.disconnect(this._focus);
        for (const watch of this._subscribers.values())
            Gio.bus_unwatch_name(watch);
        this._subscribers.clear();
        Gio.bus_unown_name(this._name);
        this._exported.unexport();
        this._exported = null;
    }

    SubscribeAsync(parameters, invocation) {
        const sender = invocation.get_sender();
        if (!this._subscribers.has(sender)) {
            // A subscriber that leaves the bus is forgotten.
            this._subscribers.set(sender, Gio.bus_watch_name_on_connection(Gio.DBus.session,
                sender, Gio.BusNameWatcherFlags.NONE, null, () => {
                    const watch = this._subscribers.get(sender);
                    if (watch !== undefined) {
                        this._subscribers.delete(sender);
                        Gio.bus_unwatch_name(watch);
                    }
                }));
        }
        invocation.return_value(new GLib.Variant('(u)', [this._focusedPid()]));
    }

    // 0 when no window has the focus or its process is not known.
    _focusedPid() {
        const window = global.display.focus_window;
        const pid = window ? window.get_pid() : 0;
        return pid > 0 ? pid : 0;
    }

    _tell() {
        const pid = new GLib.Variant('(u)', [this._focusedPid()]);
        for (const subscriber of this._subscribers.keys()) {
            Gio.DBus.session.call(subscriber, LISTENER_PATH, LISTENER_INTERFACE, 'Focused', pid,
                null, Gio.DBusCallFlags.NO_AUTO_START, 1000, null, null);
        }
    }
}

function init() {
    return new FocusReporter();
}

// For Varlo's GNOME desk check only: Activate(u pid) on the session bus gives the focus to a
// window of that process, as a click on it would; Screenshot(s path) saves the screen there
// (GNOME Shell's own screenshot service answers only its own programs).
'use strict';

const { Gio, GLib, Shell } = imports.gi;

const INTERFACE = `
<node>
  <interface name="test.varlo.Activate">
    <method name="Activate">
      <arg type="u" direction="in" name="pid"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Screenshot">
      <arg type="s" direction="in" name="path"/>
      <arg type="b" direction="out" name="saved"/>
    </method>
  </interface>
</node>`;

class Activator {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._exported.export(Gio.DBus.session, '/test/varlo/Activate');
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, 'test.varlo.Activate',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._exported.unexport();
    }

    Activate(pid) {
        for (const actor of global.get_window_actors()) {
            const window = actor.get_meta_window();
            if (window.get_pid() === pid) {
                window.activate(global.get_current_time());
                return true;
            }
        }
        return false;
    }

    ScreenshotAsync([path], invocation) {
        const stream = Gio.File.new_for_path(path).replace(null, false,
            Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot(false, stream, (shooter, result) => {
            try {
                shooter.screenshot_finish(result);
                stream.close(null);
                invocation.return_value(new GLib.Variant('(b)', [true]));
            } catch (e) {
                invocation.return_dbus_error('test.varlo.Activate.Failed', e.message);
            }
        });
    }
}

function init() {
    return new Activator();
}

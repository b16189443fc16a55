/* tray_host: the smallest notification area for an X server without a desktop. It owns the
 * system tray selection of screen 0 and embeds every icon docked to it, so that a program under
 * Xvfb finds a tray and may start hidden in it (bench/startup_compare.py --idle).
 *
 * usage: tray_host    prints "ready" once it owns the selection, then runs until killed
 * build: gcc -O2 -o tray_host tray_host.c -lX11
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "tray_host: cannot open display\n");
        return 1;
    }
    Window root = DefaultRootWindow(d);
    Window tray = XCreateSimpleWindow(d, root, 0, 0, 240, 24, 0, 0, 0);
    Atom selection = XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False);
    Atom opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    Atom manager = XInternAtom(d, "MANAGER", False);
    Atom orientation = XInternAtom(d, "_NET_SYSTEM_TRAY_ORIENTATION", False);
    long horizontal = 0;
    XChangeProperty(d, tray, orientation, XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)&horizontal, 1);
    XMapWindow(d, tray);
    XSetSelectionOwner(d, selection, tray, CurrentTime);
    if (XGetSelectionOwner(d, selection) != tray) {
        fprintf(stderr, "tray_host: tray taken\n");
        return 1;
    }
    XClientMessageEvent announce = {0};
    announce.type = ClientMessage;
    announce.window = root;
    announce.message_type = manager;
    announce.format = 32;
    announce.data.l[0] = CurrentTime;
    announce.data.l[1] = (long)selection;
    announce.data.l[2] = (long)tray;
    XSendEvent(d, root, False, StructureNotifyMask, (XEvent*)&announce);
    XFlush(d);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        /* SYSTEM_TRAY_REQUEST_DOCK (0): data.l[2] is the icon's window. */
        if (e.type == ClientMessage && e.xclient.message_type == opcode &&
            e.xclient.data.l[1] == 0) {
            Window icon = (Window)e.xclient.data.l[2];
            XReparentWindow(d, icon, tray, 0, 0);
            XMapWindow(d, icon);
            XFlush(d);
        }
    }
}

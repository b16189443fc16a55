/* mapwait: poll an X display until a top-level window owned by PID is mapped
 * (map_state == IsViewable, _NET_WM_PID == PID), then until it is painted
 * (window image contains >= 3 distinct pixel values; an unpainted window shows
 * 1 colour, or the 2-colour root weave of Xvfb).
 *
 * Same test as `xdotool search --onlyvisible --pid PID`, done in-process so a
 * 5 ms poll does not fork a new xdotool each time.
 *
 * usage: mapwait PID T0_NS [INTERVAL_MS=5] [TIMEOUT_S=30] [PAINT=1]
 *   T0_NS = CLOCK_MONOTONIC ns taken just before the program was started
 *           (python: time.monotonic_ns()).
 * prints one line:  map_ms=<f> paint_ms=<f> win=0x<id> geom=WxH polls=<n>
 * exit 0 ok, 2 timeout / process gone, 1 usage/display error.
 * build: gcc -O2 -o mapwait mapwait.c -lX11
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int ignore_err(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static long long now_ns(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static long long next_tick;       /* absolute CLOCK_MONOTONIC ns */
static void sleep_ms(double ms) { /* sleep to next fixed-rate tick */
    next_tick += (long long)(ms * 1e6);
    long long n = now_ns();
    if (next_tick < n)
        next_tick = n; /* fell behind: do not burst */
    struct timespec ts = {(time_t)(next_tick / 1000000000LL), (long)(next_tick % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL) == EINTR) {
    }
}

static long win_pid(Display* d, Window w, Atom a) {
    Atom type;
    int fmt;
    unsigned long n, after;
    unsigned char* p = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, a, 0, 1, False, XA_CARDINAL, &type, &fmt, &n, &after, &p) ==
            Success &&
        p) {
        if (n == 1 && fmt == 32)
            pid = (long)*(unsigned long*)p;
        XFree(p);
    }
    return pid;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: mapwait PID T0_NS [INTERVAL_MS] [TIMEOUT_S] [PAINT]\n");
        return 1;
    }
    long pid = atol(argv[1]);
    long long t0 = atoll(argv[2]);
    double iv = argc > 3 ? atof(argv[3]) : 5.0;
    double timeout_s = argc > 4 ? atof(argv[4]) : 30.0;
    int paint = argc > 5 ? atoi(argv[5]) : 1;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "mapwait: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignore_err);
    Atom a_pid = XInternAtom(d, "_NET_WM_PID", False);
    Window root = DefaultRootWindow(d), found = 0;
    long long t_map = 0, t_paint = 0, deadline = t0 + (long long)(timeout_s * 1e9);
    long polls = 0;
    int ww = 0, wh = 0;
    next_tick = now_ns();

    while (!found) {
        if (now_ns() > deadline || kill((pid_t)pid, 0) != 0) {
            printf("map_ms=NA paint_ms=NA win=0 geom=0x0 polls=%ld\n", polls);
            return 2;
        }
        Window r, p, *kids = NULL;
        unsigned int nk = 0;
        polls++;
        if (XQueryTree(d, root, &r, &p, &kids, &nk)) {
            for (unsigned int i = 0; i < nk && !found; i++) {
                XWindowAttributes wa;
                if (!XGetWindowAttributes(d, kids[i], &wa) || wa.map_state != IsViewable)
                    continue;
                if (win_pid(d, kids[i], a_pid) == pid) {
                    found = kids[i];
                    ww = wa.width;
                    wh = wa.height;
                    t_map = now_ns();
                }
            }
            if (kids)
                XFree(kids);
        }
        if (!found)
            sleep_ms(iv);
    }
    if (paint) {
        while (!t_paint) {
            if (now_ns() > deadline)
                break;
            XImage* im = XGetImage(d, found, 0, 0, ww, wh, AllPlanes, ZPixmap);
            if (im) {
                unsigned long c[3];
                int nc = 0;
                for (int y = 0; y < wh && nc < 3; y += 1)
                    for (int x = 0; x < ww && nc < 3; x += 1) {
                        unsigned long v = XGetPixel(im, x, y);
                        int seen = 0;
                        for (int k = 0; k < nc; k++)
                            if (c[k] == v) {
                                seen = 1;
                                break;
                            }
                        if (!seen)
                            c[nc++] = v;
                    }
                XDestroyImage(im);
                if (nc >= 3) {
                    t_paint = now_ns();
                    break;
                }
            }
            sleep_ms(iv);
        }
    }
    char pbuf[32];
    if (t_paint)
        snprintf(pbuf, sizeof pbuf, "%.1f", (t_paint - t0) / 1e6);
    else
        strcpy(pbuf, "NA");
    printf("map_ms=%.1f paint_ms=%s win=0x%lx geom=%dx%d polls=%ld\n", (t_map - t0) / 1e6, pbuf,
           (unsigned long)found, ww, wh, polls);
    return 0;
}

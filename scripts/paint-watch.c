/* Watches a virtual display for a program's first picture of a map, for
 * scripts/time-open: polls the screen every 5 ms and prints, in ms from the
 * launch time given (CLOCK_REALTIME nanoseconds), when the rectangle shows
 * at least MIN green pixels of the workflow icons, and when a mapped window
 * named "Warning" appears (answered with Return through xdotool). Ends when
 * the map is painted and the box answered, or 3 s after the picture with no
 * box, or after 60 s.
 *
 *     paint-watch LAUNCH_NS X Y W H MIN
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int has_warning(Display* d, Window w) {
    Window root, parent, *kids = NULL;
    unsigned n = 0;
    char* name = NULL;
    XWindowAttributes a;
    int found = 0;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && XFetchName(d, w, &name) &&
        name != NULL) {
        found = strcmp(name, "Warning") == 0;
        XFree(name);
    }
    if (found || !XQueryTree(d, w, &root, &parent, &kids, &n)) return found;
    for (unsigned i = 0; i < n && !found; ++i) found = has_warning(d, kids[i]);
    if (kids) XFree(kids);
    return found;
}

static int ignore(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 7) return 2;
    const long long t0 = atoll(argv[1]);
    const int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    const int least = atoi(argv[6]);
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) return 1;
    XSetErrorHandler(ignore);
    const Window root = DefaultRootWindow(d);
    long long painted = -1, box = -1;
    for (int round = 0;; ++round) {
        const long long t = now_ns();
        if (painted < 0) {
            XImage* img = XGetImage(d, root, x, y, w, h, AllPlanes, ZPixmap);
            if (img != NULL) {
                int green = 0;
                for (int j = 0; j < h; ++j)
                    for (int i = 0; i < w; ++i) {
                        const unsigned long p = XGetPixel(img, i, j);
                        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                        if (r < 60 && g > 90 && b < 60) ++green;
                    }
                XDestroyImage(img);
                if (green >= least) painted = t;
            }
        }
        if (box < 0 && round % 4 == 0 && has_warning(d, root)) {
            box = t;
            if (system("xdotool key Return") != 0) fprintf(stderr, "paint-watch: no answer sent\n");
        }
        if (painted >= 0 && (box >= 0 || t - painted > 3000000000LL)) break;
        if (t - t0 > 60000000000LL) break;
        usleep(5000);
    }
    printf("%lld %lld\n", painted < 0 ? -1 : (painted - t0) / 1000000,
           box < 0 ? -1 : (box - t0) / 1000000);
    XCloseDisplay(d);
    return painted < 0;
}

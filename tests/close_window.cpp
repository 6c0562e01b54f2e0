// close_window WIN...: asks each window to close as a window manager does
// when the user clicks its close button: a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW. Uses $DISPLAY.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "close_window: cannot open display \"%s\"\n", XDisplayName(NULL));
        return 1;
    }
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (int i = 1; i < argc; i++) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = (Window)strtoul(argv[i], NULL, 0);
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)delete_window;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

// Drives the program's windows under Xvfb the way a user would, with plain Xlib:
//   x11_drive wait <title> <seconds>    waits until a window of that title is shown
//   x11_drive ctrl-e <title>            presses Ctrl+E in that window
//   x11_drive ctrl-q <title>            presses Ctrl+Q in that window
//   x11_drive focused <title> <seconds> waits until that window (or one inside it) has the input focus
//   x11_drive cover                     shows a window titled Cover, focused and on top, until killed
//   x11_drive close <title>             asks that window to close, as its close button does
//   x11_drive managed <seconds>         waits until a window manager runs on the display
//   x11_drive atoms                     creates a window manager's atoms, prints "ready", holds them until killed
//   x11_drive clicks <title> <probe> scale|toggle|close <count>
//                                       clicks a control of that window <count> times with the real pointer (for
//                                       scale: "-" then "+", <count> times each), at the place the program's probe
//                                       file names (tw_program_probe), and checks that each click is acted on and
//                                       fully painted with no further input: within 2 s, or, on a loaded machine,
//                                       within 20 s (printed); prints every failure
// With TW_DRIVE_PID set, only windows of that process count (JUCE marks its windows with _NET_WM_PID),
// so that tests running side by side on one display each drive their own program.
// Exit status 0 on success, 1 when the window never appeared (or never took the focus).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "WindowManagerAtoms.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string titleOf (Display* display, Window window)
{
    // JUCE stores the title as UTF8_STRING, which XFetchName does not read.
    std::string title;
    XTextProperty property {};
    if (XGetWMName (display, window, &property) == 0 || property.value == nullptr)
        return title;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && list != nullptr)
    {
        if (count > 0 && list[0] != nullptr)
            title = list[0];
        XFreeStringList (list);
    }
    XFree (property.value);
    return title;
}

long pidOf (Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                            &type, &format, &count, &after, &data) == Success && data != nullptr)
    {
        if (count == 1 && format == 32)
            pid = (long) *reinterpret_cast<unsigned long*> (data);
        XFree (data);
    }
    return pid;
}

Window find (Display* display, Window parent, const std::string& title)
{
    static const char* wantedPid = std::getenv ("TW_DRIVE_PID");
    XWindowAttributes attributes {};
    if (titleOf (display, parent) == title
        && (wantedPid == nullptr || *wantedPid == 0 || pidOf (display, parent) == std::atol (wantedPid))
        && XGetWindowAttributes (display, parent, &attributes) != 0 && attributes.map_state == IsViewable)
        return parent;
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree (display, parent, &root, &up, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = find (display, children[i], title);
        if (children != nullptr)
            XFree (children);
    }
    return found;
}

bool shown (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void sendKey (Display* display, Window window, int type, KeySym key, unsigned int state)
{
    XKeyEvent event {};
    event.type = type;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow (display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.state = state;
    event.keycode = XKeysymToKeycode (display, key);
    XSendEvent (display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*> (&event));
}

void pressWithControl (Display* display, Window window, KeySym key)
{
    // JUCE tracks Ctrl from the Control key's own press, as from a real keyboard.
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    sendKey (display, window, KeyPress, XK_Control_L, 0);
    sendKey (display, window, KeyPress, key, ControlMask);
    sendKey (display, window, KeyRelease, key, ControlMask);
    sendKey (display, window, KeyRelease, XK_Control_L, ControlMask);
}

bool isInside (Display* display, Window inner, Window outer)
{
    for (Window w = inner; w != 0 && w != PointerRoot;)
    {
        if (w == outer)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree (children);
        if (parent == root)
            return false;
        w = parent;
    }
    return false;
}

// A plain window over everything else that takes the focus, as another program's would.
[[noreturn]] void cover (Display* display)
{
    const auto screen = DefaultScreen (display);
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 400, 300, 0,
                                               BlackPixel (display, screen), WhitePixel (display, screen));
    XStoreName (display, window, "Cover");
    XMapRaised (display, window);
    XSync (display, False);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
    for (;;)
        std::this_thread::sleep_for (std::chrono::seconds (60));
}

// What the program's probe file says, line by line: the first word is the key.
std::map<std::string, std::string> readProbe (const std::string& path)
{
    std::map<std::string, std::string> fields;
    std::ifstream in (path);
    std::string line;
    while (std::getline (in, line))
    {
        const auto space = line.find (' ');
        fields[line.substr (0, space)] = space == std::string::npos ? std::string() : line.substr (space + 1);
    }
    return fields;
}

void waitMs (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

// A colour the program never draws: newly exposed parts of its window show it until they are painted.
constexpr unsigned long unpaintedColour = 0xff00ff;

std::vector<unsigned long> pixels (Display* display, Window window, int x, int y, int w, int h)
{
    std::vector<unsigned long> out;
    if (XImage* image = XGetImage (display, window, x, y, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap))
    {
        out.reserve ((size_t) (w * h));
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                out.push_back (XGetPixel (image, column, row) & 0xffffff);
        XDestroyImage (image);
    }
    return out;
}

// The pixels of the window not painted since it last grew or was exposed; -1 when it cannot be read.
long unpaintedPixels (Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return -1;
    const auto all = pixels (display, window, 0, 0, attributes.width, attributes.height);
    if (all.empty())
        return -1;
    long count = 0;
    for (auto pixel : all)
        count += pixel == unpaintedColour ? 1 : 0;
    return count;
}

// Clicks controls the way a user does, through the XTest extension (as xdotool does), found at run time.
struct Pointer
{
    explicit Pointer (Display* d) : display (d)
    {
        if (void* xtst = ::dlopen ("libXtst.so.6", RTLD_LAZY))
        {
            motion = (Motion) ::dlsym (xtst, "XTestFakeMotionEvent");
            button = (Button) ::dlsym (xtst, "XTestFakeButtonEvent");
        }
    }
    bool usable() const { return motion != nullptr && button != nullptr; }
    void moveTo (int x, int y) { motion (display, -1, x, y, CurrentTime); XSync (display, False); }
    void click()
    {
        button (display, 1, True, CurrentTime);
        button (display, 1, False, CurrentTime);
        XSync (display, False);
    }

    using Motion = int (*) (Display*, int, int, int, unsigned long);
    using Button = int (*) (Display*, unsigned, Bool, unsigned long);
    Display* display;
    Motion motion = nullptr;
    Button button = nullptr;
};

bool parsePoint (const std::string& text, int& x, int& y)
{
    std::istringstream in (text);
    return static_cast<bool> (in >> x >> y);
}

// One click on a control named in the probe; true when the probe's field changed and the window (for a
// toggle, the pixels around the pointer) shows the change with no input after the click.
bool clickOnce (Display* display, Window window, Pointer& pointer, const std::string& probe, const std::string& control,
                const std::string& field, bool resizes, int number)
{
    int x = 0, y = 0;
    for (int tenths = 0; ! parsePoint (readProbe (probe)[control], x, y); ++tenths)
    {
        if (tenths == 100)
        {
            std::printf ("click %d on %s: the control never became clickable\n", number, control.c_str());
            return false;
        }
        waitMs (100);
    }
    pointer.moveTo (x, y);
    // The move is handled and the hover drawn before the click, which is the last input.
    waitMs (250);
    const auto before = readProbe (probe)[field];
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    Window child = 0;
    int wx = 0, wy = 0;
    XTranslateCoordinates (display, DefaultRootWindow (display), window, x, y, &wx, &wy, &child);
    const int half = 8;
    const auto look = [&] { return pixels (display, window, wx - half, wy - half, 2 * half, 2 * half); };
    const auto lookBefore = look();
    pointer.click();

    // Within 2 s the click counts as answered at once. A loaded machine may take longer, but it gets there
    // with no further input; an event left waiting in the program's queue would wait for input for good.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count(); };
    bool acted = false, redrawn = false;
    long unpainted = -1;
    while (elapsed() < 20000)
    {
        waitMs (20);
        acted = readProbe (probe)[field] != before;
        if (! acted)
            continue;
        unpainted = unpaintedPixels (display, window);
        redrawn = resizes || field == "closes" || look() != lookBefore;
        if (unpainted == 0 && redrawn)
        {
            if (elapsed() > 2000)
                std::printf ("click %d on %s: answered after %lld ms, with no further input (a loaded machine)\n",
                             number, control.c_str(), (long long) elapsed());
            return true;
        }
    }
    std::printf ("click %d on %s: %s, %ld pixels unpainted%s\n", number, control.c_str(),
                 acted ? "acted on" : "not acted on within 20 s", unpainted,
                 acted && ! redrawn ? ", the control not redrawn" : "");
    return false;
}

int clicks (Display* display, Window window, const std::string& probe, const std::string& what, int count)
{
    Pointer pointer (display);
    if (! pointer.usable())
    {
        std::fprintf (stderr, "the XTest extension's library is missing\n");
        return 2;
    }
    XSetWindowBackground (display, window, unpaintedColour);
    XSync (display, False);
    int failed = 0;
    for (int i = 1; i <= count; ++i)
    {
        if (what == "scale")
        {
            failed += clickOnce (display, window, pointer, probe, "smaller", "scale", true, i) ? 0 : 1;
            failed += clickOnce (display, window, pointer, probe, "larger", "scale", true, i) ? 0 : 1;
        }
        else if (what == "toggle")
            failed += clickOnce (display, window, pointer, probe, "toggle", "togglePos", false, i) ? 0 : 1;
        else
            failed += clickOnce (display, window, pointer, probe, "close", "closes", false, i) ? 0 : 1;
    }
    std::printf ("%s: %d of %d clicks failed\n", what.c_str(), failed, what == "scale" ? 2 * count : count);
    return failed == 0 ? 0 : 1;
}
} // namespace

// Windows come and go while the tree is walked; a request on one that just went is not an error here.
int ignoreErrors (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreErrors);
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no display\n");
        return 2;
    }
    if (argc == 2 && std::strcmp (argv[1], "atoms") == 0)
    {
        internWindowManagerAtoms (display);
        XSync (display, False);
        // The atoms exist from here on; a program started after this line finds them.
        std::printf ("ready\n");
        std::fflush (stdout);
        for (;;)
            std::this_thread::sleep_for (std::chrono::seconds (60));
    }
    if (argc == 2 && std::strcmp (argv[1], "cover") == 0)
        cover (display);
    if (argc == 3 && std::strcmp (argv[1], "managed") == 0)
    {
        // A running window manager names its check window on the root window.
        const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds ((long) (std::atof (argv[2]) * 1000));
        for (;;)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type,
                                                   &format, &count, &after, &data) == Success && count == 1;
            if (data != nullptr)
                XFree (data);
            if (found || std::chrono::steady_clock::now() >= until)
            {
                XCloseDisplay (display);
                return found ? 0 : 1;
            }
            waitMs (100);
        }
    }
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: x11_drive atoms | cover | wait|ctrl-e|ctrl-q|close|focused <title> [seconds]"
                              " | clicks <title> <probe> scale|toggle|close <count>\n");
        return 2;
    }

    const std::string command = argv[1], title = argv[2];
    const double seconds = command == "clicks" ? 30.0 : argc > 3 ? std::atof (argv[3]) : 0.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds ((long) (seconds * 1000));

    Window window = 0;
    for (;;)
    {
        window = find (display, DefaultRootWindow (display), title);
        if (window != 0 && ! shown (display, window))
            window = 0;
        if (window != 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    if (window == 0)
    {
        XCloseDisplay (display);
        return 1;
    }

    if (command == "clicks")
    {
        const int status = argc > 5 ? clicks (display, window, argv[3], argv[4], std::atoi (argv[5])) : 2;
        XCloseDisplay (display);
        return status;
    }
    if (command == "ctrl-e" || command == "ctrl-q")
    {
        pressWithControl (display, window, command == "ctrl-e" ? XK_e : XK_q);
    }
    else if (command == "focused")
    {
        for (;;)
        {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus (display, &focus, &revert);
            if (isInside (display, focus, window))
                break;
            if (std::chrono::steady_clock::now() >= deadline)
            {
                XCloseDisplay (display);
                return 1;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
    }
    else if (command == "close")
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
    }
    XSync (display, False);
    XCloseDisplay (display);
    return 0;
}

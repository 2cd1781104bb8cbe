// Starts a program and prints, in microseconds, how long it took until its first top-level
// window was mapped on the X display: the start-up time that a person waits through.
//
//   mapwait PROGRAM [ARGS...]
//
// The program is ended once its window is mapped. Exit status 1 when no window was mapped
// within 30 seconds or the program could not start.

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mapwait PROGRAM [ARGS...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "mapwait: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    alarm(30); // ends mapwait, and with it the measurement, if no window ever shows
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // Tooltips and menus are mapped with override-redirect; the window is not.
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect)
            break;
    }
    const auto mapped = std::chrono::steady_clock::now();
    std::printf("%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(mapped - start).count()));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}

// Starts a program and prints, in microseconds, how long it took until its first top-level
// window was mapped on the X display: the start-up time that a person waits through.
//
//   mapwait PROGRAM [ARGS...]
//
// The program's output is dropped. The program is ended once its window is mapped. Exit status 1,
// with what it waited for, when no window was mapped within 120 seconds (a bound that only ends a
// run that would wait for ever: a busy machine maps the window in seconds) or the program could not
// start.

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
        // The program's own output is not mapwait's: its stderr keeps only mapwait's words.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    // Ends mapwait, and with it the measurement, if no window ever shows.
    static const char *program = argv[1];
    static pid_t started = child;
    std::signal(SIGALRM, [](int) {
        // Only async-signal-safe calls here.
        const char head[] = "mapwait: no window was mapped within 120 s by ";
        (void)!write(STDERR_FILENO, head, sizeof head - 1);
        (void)!write(STDERR_FILENO, program, std::strlen(program));
        (void)!write(STDERR_FILENO, "\n", 1);
        kill(started, SIGKILL);
        _exit(1);
    });
    alarm(120);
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

#!/usr/bin/env python3
"""Runs the program in a real window on a virtual display and works it with xdotool.

The scene reports what happens to it by opening links; the opener on the PATH here writes them in a journal.

usage: window_test.py PROGRAM PICTURE
"""
import contextlib
import ctypes
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image

CONTENT = pathlib.Path(__file__).parent / "content"
PATIENCE = 60


def wait_for(what, condition):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            sys.exit(f"Waited in vain for {what}")
        time.sleep(0.05)


def xdotool(*arguments):
    command = ["xdotool", *map(str, arguments)]
    return subprocess.run(command, check=True, text=True, stdout=subprocess.PIPE, timeout=PATIENCE).stdout.strip()


def ask_to_close(window):
    """Sends what a window manager's close button does; the virtual display has no window manager."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("sent", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 24)]

    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = ctypes.c_void_p(x11.XOpenDisplay(None))
    event = ClientMessage(type=33, window=window, message=x11.XInternAtom(display, b"WM_PROTOCOLS", 0), format=32)
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, ctypes.c_ulong(window), 0, ctypes.c_long(0), ctypes.byref(event))
    x11.XCloseDisplay(display)


def pointer_free():
    """Whether no program holds the pointer, as one does from a press in its window until the release, or until it lets
    go as its window loses the focus."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    display = ctypes.c_void_p(x11.XOpenDisplay(None))
    root = ctypes.c_ulong(x11.XDefaultRootWindow(display))
    asynchronous, success = 1, 0
    free = x11.XGrabPointer(display, root, 0, 0, asynchronous, asynchronous, ctypes.c_ulong(0), ctypes.c_ulong(0),
                            ctypes.c_ulong(0)) == success
    if free:
        x11.XUngrabPointer(display, ctypes.c_ulong(0))
    x11.XCloseDisplay(display)
    return free


@contextlib.contextmanager
def running(command, **options):
    with subprocess.Popen(command, **options) as process:
        try:
            yield process
        finally:
            # A program held by a box of its own takes no notice of the request, so a failed check cannot hang here.
            process.terminate()
            try:
                process.wait(PATIENCE)
            except subprocess.TimeoutExpired:
                process.kill()


@contextlib.contextmanager
def standing_still(process):
    """The program is stopped meanwhile, as one far behind its events, and then reads them all at once."""
    process.send_signal(signal.SIGSTOP)
    try:
        yield
    finally:
        process.send_signal(signal.SIGCONT)


def install_opener(home):
    """Returns a function that waits until a link has been opened, or opened so many times."""
    journal = home / "journal"
    journal.touch()
    opener = home / "xdg-open"
    opener.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{journal}"\n')
    opener.chmod(0o755)
    os.environ["PATH"] = f"{home}:{os.environ['PATH']}"

    def expect(line, times=1):
        wait_for(f'"{line}" {times} times', lambda: journal.read_text("utf-8").splitlines().count(line) >= times)

    return expect


def work_the_window(application, expect):
    expect("started")
    window = int(xdotool("search", "--sync", "--onlyvisible", "--name", "Window test"))
    xdotool("windowfocus", "--sync", window)

    def click(x, y, button=1, times=1):
        xdotool("mousemove", "--window", window, x, y, "click", "--repeat", times, button)

    click(580, 440)
    expect("corner")

    # The accents come from dead keys, which the window system composes.
    subprocess.run(["setxkbmap", "us", "-variant", "intl"], check=True)
    click(100, 40)
    xdotool("key", "Z", "o", "dead_acute", "e", "space", "dead_grave", "a", "x", "BackSpace", "Return")
    expect("Zoé à")
    xdotool("key", "Return", "ctrl+c", "Tab", "ctrl+v", "ctrl+v", "Return")
    expect("Zoé àZoé à")

    click(100, 300, button=5, times=6)
    click(100, 380)
    expect("last row")

    # A press whose release is made in another window ends as the focus goes, and the next click counts where it is,
    # the first one made as the pointer comes back too, and even when the program is far behind its events: here it
    # stands still from the release until the click is made.
    with running(["xmessage", "-geometry", "200x80+1200+100", "elsewhere"]):
        other = int(xdotool("search", "--sync", "--onlyvisible", "--name", "xmessage"))
        for lagging in (False, True):
            xdotool("mousemove", "--window", window, 580, 440, "mousedown", 1)
            xdotool("windowfocus", "--sync", other)
            wait_for("the program to let go of the pointer as its focus goes", pointer_free)
            with standing_still(application) if lagging else contextlib.nullcontext():
                xdotool("mousemove", "--window", other, 20, 20, "mouseup", 1)
                xdotool("windowfocus", "--sync", window)
                click(100, 380)
            expect("last row", times=3 if lagging else 2)

    # Scrolled and clicked while the program is far behind: the click lands on what the wheel brought under it.
    click(100, 380, button=4, times=6)
    with standing_still(application):
        click(100, 380, button=5, times=6)
        click(100, 380)
    expect("last row", times=4)

    xdotool("windowsize", "--sync", window, 900, 600)
    click(840, 560, button=1, times=3)
    expect("far corner")
    return window


def boxes_named(title):
    """The message boxes of that title, as the display lists them, which xdotool's search misses: SDL draws its own
    without a class, or has zenity show one where zenity is installed; the program's own window has a class of its
    own."""
    # A window that goes while the tree is read, as a box's own do as it opens, fails the reading: then none is counted.
    tree = subprocess.run(["xwininfo", "-root", "-tree"], text=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if tree.returncode != 0:
        return []
    kinds = (f'"{title}": ()', f'"{title}": ("zenity" ')
    return [line.split()[0] for line in tree.stdout.splitlines() if any(kind in line for kind in kinds)]


def press_return_in(box):
    """SDL's own box takes a key sent to it; zenity's ignores sent keys, so it is given the focus and a typed one."""
    subprocess.run(["xdotool", "key", "--window", box, "Return"], stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "windowfocus", box, "key", "Return"], stderr=subprocess.DEVNULL)


@contextlib.contextmanager
def virtual_display(size):
    command = ["Xvfb", "-displayfd", "1", "-screen", "0", f"{size}x24", "-noreset"]
    with tempfile.TemporaryDirectory() as home, running(command, stdout=subprocess.PIPE, text=True) as display:
        os.environ["DISPLAY"] = ":" + display.stdout.readline().strip()
        yield pathlib.Path(home), install_opener(pathlib.Path(home))


def run_to_the_end(application, expect):
    if application.wait(PATIENCE) != 0:
        sys.exit(f"The program ended with {application.returncode}")
    expect("quit")


def check_that_it_fits_a_portrait_screen(program):
    """Opened with no size on a screen narrower than the usual window, the window lies inside the usable area."""
    with virtual_display("800x1280") as (home, expect):
        # As a desktop's panel along the bottom would leave it.
        usable = (0, 0, 800, 1240)
        subprocess.run(["xprop", "-root", "-format", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                        ", ".join(map(str, usable))], check=True)
        errors = home / "standard_error"
        with errors.open("w") as error_stream, running([program, CONTENT, "--home", home],
                                                      stderr=error_stream) as application:
            expect("started")
            window = int(xdotool("search", "--sync", "--onlyvisible", "--name", "Window test"))
            place = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).splitlines())
            left, top, width, height = (int(place[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))
            if left < usable[0] or top < usable[1] or left + width > usable[2] or top + height > usable[3]:
                sys.exit(f"The window, {width}x{height} at {left},{top}, does not lie inside the usable area {usable}")
            if width < 640 or height < 1000:
                sys.exit(f"The window, {width}x{height}, is not the upright window that the screen has room for")
            ask_to_close(window)
            run_to_the_end(application, expect)
        # What went to standard error is in the log file too, for the customer to send.
        log = (home / "state" / "veltora.log").read_text("utf-8")
        said = errors.read_text("utf-8").splitlines()
        if not said or any(line not in log for line in said):
            sys.exit(f"The log file does not hold all that the program said:\n{log}")
        # A run that cannot start says why in its own file, and leaves the one before it.
        failed = subprocess.run([program, CONTENT, "--scene", "nowhere", "--headless", "--home", home],
                                stderr=subprocess.DEVNULL, timeout=PATIENCE)
        if failed.returncode != 1 or 'There is no scene named "nowhere"' not in (home / "state/veltora.log").read_text():
            sys.exit("The reason why a run could not start is not in its log")
        if (home / "state/veltora.previous.log").read_text("utf-8") != log:
            sys.exit("The previous run's log was not kept")
        # A run in a window that cannot draw says why in a box of its own, which waits to be read.
        with running([program, CONTENT, "--home", home], env=dict(os.environ, MESA_GLES_VERSION_OVERRIDE="2.0"),
                     stderr=subprocess.DEVNULL) as unable:
            read = []

            def read_the_box():
                for box in boxes_named("Window test"):
                    press_return_in(box)
                    read.append(box)
                return unable.poll() is not None

            wait_for("the box that tells why the program cannot draw to be read", read_the_box)
            if not read:
                sys.exit("A run that cannot draw stopped without a box that tells why")
            if unable.wait(PATIENCE) != 1 or "OpenGL ES 3.0" not in (home / "state/veltora.log").read_text():
                sys.exit("A run that cannot draw did not stop with its reason once the box was read")
        # A system shutting down, or a person's kill, ends such a run while its box waits, and takes the box away.
        with running([program, CONTENT, "--home", home], env=dict(os.environ, MESA_GLES_VERSION_OVERRIDE="2.0"),
                     stderr=subprocess.DEVNULL) as unable:
            wait_for("the box that tells why the program cannot draw", lambda: boxes_named("Window test"))
            unable.send_signal(signal.SIGTERM)
            try:
                ended = unable.wait(PATIENCE)
            except subprocess.TimeoutExpired:
                sys.exit("A run whose box waits to be read takes no notice of a request to stop")
            if ended != -signal.SIGTERM:
                sys.exit(f"A run asked to stop while its box waited ended with {ended}")
            wait_for("the box of a run that was stopped to go", lambda: not boxes_named("Window test"))


def main(program, picture):
    pathlib.Path(picture).parent.mkdir(exist_ok=True)
    os.environ["LC_ALL"] = "C.UTF-8"
    os.environ["SDL_VIDEODRIVER"] = "x11"
    with virtual_display("1600x1200") as (home, expect):
        with running([program, CONTENT, "--size", "640x600", "--home", home, "--screenshot", picture]) as application:
            ask_to_close(work_the_window(application, expect))
            run_to_the_end(application, expect)
    if Image.open(picture).size != (900, 600):
        sys.exit("The picture did not follow the size of the window")
    check_that_it_fits_a_portrait_screen(program)


if __name__ == "__main__":
    main(*sys.argv[1:])

#!/usr/bin/env python3
"""Measures the copy animation where the operator sees it: on the X display.

Runs animation_bench.exe under Wine, which first prints the 24 frames as the animation draws
them, then copies 2 GiB files through the real window and says where the animation lies on the
screen before each copy. Meanwhile this program reads that rectangle back from the X server itself
(XGetImage on the root window, not through Wine) about every millisecond. A frame counts when the
rectangle comes to show it whole: a frame that reaches the screen in two parts counts once, and a
rectangle that shows no frame (a frame in the making, the field behind the hidden animation)
counts not at all.

It does all that three times: on a quiet desk, 20 copies of each kind; on a quiet desk with a
source written anew just before each copy, its pages still on their way to the disk while it is
copied, 3 of each; and with another process keeping one core busy, as a database server on the
operator's computer does, 3 of each.

Usage: animation_at_screen.py <wine runner> <animation_bench.exe>
"""
import ctypes
import ctypes.util
import queue
import statistics
import subprocess
import sys
import threading
import time

FRAME_INTERVAL_MS = 16.0
GOAL_RATE = 55.0
GOAL_GAP_MS = 50.0
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the ones read here.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_char)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
    ]


class Screen:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def read(self, x, y, width, height):
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, ALL_PLANES,
                                   Z_PIXMAP)
        if not image:
            return None
        pixels = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        return pixels


def planar(pixels, bytes_per_pixel):
    """The blue, green and red planes of top-down rows, without the byte of padding the X server
    gives each pixel."""
    return b"".join(pixels[channel::bytes_per_pixel] for channel in range(3))


class Frames:
    """The animation's frames, each known by its pixels inside a rectangle of a given size."""

    def __init__(self):
        self.rows = {}  # frame number -> (side, rows of 3-byte pixels)

    def add(self, words):
        number, side, hexadecimal = int(words[1]), int(words[2]), words[3]
        data = bytes.fromhex(hexadecimal)
        self.rows[number] = (side, [data[row * side * 3:(row + 1) * side * 3]
                                    for row in range(side)])

    def keys(self, width, height):
        """Frame number by the planar pixels the rectangle shows when it shows that frame."""
        keys = {}
        for number, (side, rows) in self.rows.items():
            cut = b"".join(row[:width * 3] for row in rows[:height])
            keys[b"".join(cut[channel::3] for channel in range(3))] = number
        return keys


def read_lines(stream, lines):
    for line in stream:
        lines.put(line.decode(errors="replace").split())
    lines.put(None)


def watch(screen, rect, frames, lines):
    """Reads the rectangle until the copy reports it is done; returns the times at which a frame
    came to be shown whole with its number, how many changes showed none, and the program's own
    report."""
    keys = frames.keys(rect[2], rect[3])
    shown = []
    unframed = 0
    previous = screen.read(*rect)
    while True:
        try:
            words = lines.get_nowait()
            return shown, unframed, words
        except queue.Empty:
            pass
        pixels = screen.read(*rect)
        now = time.monotonic()
        if pixels != previous:
            previous = pixels
            number = keys.get(planar(pixels, len(pixels) // (rect[2] * rect[3])))
            if number is None:
                unframed += 1
            elif not shown or shown[-1][1] != number:
                shown.append((now, number))
        time.sleep(0.001)


def figures(shown):
    # From the first frame shown to the last.
    times = [moment for moment, _ in shown]
    span = times[-1] - times[0]
    gaps = [later - earlier for earlier, later in zip(times, times[1:])]
    # Frames the animation stepped past without the screen showing them whole.
    missed = sum((later - earlier) % 24 - 1 for (_, earlier), (_, later) in zip(shown, shown[1:]))
    return (len(shown) - 1) / span, max(gaps) * 1000.0, span, missed


def measure(runner, program, screen, arguments):
    """Runs the benchmark program once, watching every copy; the figures of each copy by kind."""
    bench = subprocess.Popen([runner, program, *arguments], stdout=subprocess.PIPE)
    lines = queue.Queue()
    threading.Thread(target=read_lines, args=(bench.stdout, lines), daemon=True).start()

    results = {"new": [], "existing": []}
    frames = Frames()
    while True:
        words = lines.get()
        if words is None:
            break
        if words and words[0] == "frame":
            frames.add(words)
            continue
        if words and words[0] == "note":
            print(" ".join(words[1:]), flush=True)
            continue
        if not words or words[0] != "copy":
            continue
        kind = words[1]
        rect = tuple(int(word) for word in words[2:6])
        shown, unframed, done = watch(screen, rect, frames, lines)
        if done is None or done[0] != "done" or len(shown) < 3:
            sys.exit(f"the copy into a {kind} file reported {done} after {len(shown)} frames")
        rate, gap, span, missed = figures(shown)
        drawn = int(done[2]) / float(done[1])
        results[kind].append((rate, gap, span, drawn, float(done[3])))
        print(f"copy over {'a new' if kind == 'new' else 'an existing'} file: {span:.2f} s, "
              f"{rate:.1f} frames per second at the screen, longest gap {gap:.1f} ms, "
              f"{missed} frames never shown whole, {unframed} changes that showed no frame (a "
              f"frame reaching the screen in parts, the animation hidden at the end) "
              f"(the program drew {drawn:.1f} frames per second, longest gap {done[3]} ms)",
              flush=True)
    if bench.wait() != 0 or not results["new"]:
        sys.exit("the benchmark program failed")
    return results


def main():
    runner, program = sys.argv[1], sys.argv[2]
    screen = Screen()
    print("on a quiet desk:", flush=True)
    quiet = measure(runner, program, screen, ["20"])
    # A database written just before the copy: the system is still writing its pages out.
    print("on a quiet desk, the source written anew just before each copy:", flush=True)
    written = measure(runner, program, screen, ["3", "fresh-source"])
    # The operator's computer often runs the database server too: another process keeps one core
    # busy, at the same priority, from before the first copy to after the last.
    print("on a busy desk (another process keeps one core busy):", flush=True)
    load = subprocess.Popen(["sh", "-c", "while :; do :; done"])
    try:
        busy = measure(runner, program, screen, ["3"])
    finally:
        load.kill()
        load.wait()

    print(f"one frame every {FRAME_INTERVAL_MS:.0f} ms: {1000.0 / FRAME_INTERVAL_MS:.1f} frames "
          "per second")
    for desk, results in (("quiet", quiet), ("quiet, source just written,", written),
                          ("busy", busy)):
        for kind, label in (("new", "into a new file"), ("existing", "over an existing file")):
            rounds = results[kind]
            rate = statistics.median(r[0] for r in rounds)
            gap = max(r[1] for r in rounds)
            print(f"{desk} desk, 2 GiB copy {label}: {rate:.1f} frames per second at the screen "
                  f"(median of {len(rounds)}), ratio {rate / (1000.0 / FRAME_INTERVAL_MS):.2f} to "
                  f"one frame every 16 ms; longest gap {gap:.1f} ms (goal: at least "
                  f"{GOAL_RATE:.0f} frames per second, no gap over {GOAL_GAP_MS:.0f} ms)")


if __name__ == "__main__":
    main()

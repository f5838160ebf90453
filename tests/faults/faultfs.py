#!/usr/bin/python3
"""A pass-through file system whose calls fail on demand, for tests of the copy.

    faultfs.py [--foreground] [--log FILE] [--while-open FILE] BACKING MOUNTPOINT RULES

Shows the folder BACKING at MOUNTPOINT (an empty folder). Every read and write goes through this
process (direct I/O, no attribute or name caching in the kernel), so a rule applies to the very
next call. Without --foreground the command ends once the volume is mounted and the layer goes on
in the background; run it with Debian's /usr/bin/python3 (package python3-fusepy, module fusepy).
Mounting needs root (or a set-uid fusermount) and /dev/fuse.

RULES is a text file, read again whenever it changes (replace it atomically: write another file
and rename it over). It need not exist: no rules, no faults. One rule a line; blank lines and
lines starting with # are ignored. GLOB matches a file's base name, ignoring case (fnmatch: * ? []).
BYTES and MS are whole numbers; ERRNO is a name such as EIO, ENOSPC, EACCES, EBUSY (default EIO).

    read GLOB fail-after BYTES [ERRNO]   reads at or past the offset fail; one that crosses it
                                         returns the bytes before it
    write GLOB fail-after BYTES [ERRNO]  writes past the size fail; one that crosses it writes the
                                         bytes before it (a short write)
    flip GLOB at BYTES                   a write that covers the offset stores that byte with
                                         its bits inverted and reports every byte written: a disk,
                                         cable or controller that corrupts data silently. Reads then
                                         show the stored byte (direct I/O: no cache answers them)
    fsync GLOB [ERRNO]                   fsync and fdatasync fail
    rename GLOB [ERRNO]                  renames fail where the source or the target name matches
    rename-empties GLOB                  renames of a file whose name matches go through and leave
                                         it empty under its new name, as ext4 left a file renamed
                                         over another after a power cut before its data reached
                                         the disk
    unlink GLOB [ERRNO]                  deleting a file fails
    truncate GLOB [ERRNO]                changing a file's size fails (also opening to overwrite)
    create GLOB [ERRNO]                  making a new file or folder of that name fails
    gone-after-write BYTES [ERRNO]       once BYTES have been written through the layer since the
                                         rules last changed, every call fails: the volume is gone.
                                         EIO by default: what a mounted file system answers once
                                         its disk has been pulled out (ENOTCONN is a FUSE server
                                         that died, ENODEV a device file without its device)
    hold-read GLOB at BYTES              reads at or past the offset wait until the line is
                                         removed; one that crosses it returns the bytes before it.
                                         Only reads can be held (see Layer.read). While a read
                                         waits, the file RULES.held is there
    statfs-free BYTES                    the volume reports this much free space
    delay-read GLOB MS                   each read waits MS milliseconds first
    pass GLOB N                          the read and hold-read rules of a matching file apply
                                         only to its Nth pass: the reads from the Nth read at
                                         offset 0 (counted since the rules last changed) up to
                                         the next one, as a program reads a file twice

A rule is off as soon as its line is gone. The layer tells what it did in the file RULES.status,
replaced atomically each time: "mounted" and a line feed followed by the exact text of the rules
in force; "invalid <why>" and a line feed followed by a text it refused (then no rule is in force);
"failed <why>" when it could not mount; "unmounted" once it has ended.

With --while-open FILE the layer unmounts itself (lazily) when no process holds FILE open any
more, checked every second or two: a test that crashes leaves no mount behind. By hand:
    umount -l MOUNTPOINT      (or: fusermount -u -z MOUNTPOINT)
and `grep kalvendo-faults /proc/mounts` lists the mounts still there.

--log FILE appends one line per call and per failure injected to FILE; nothing is logged otherwise.
"""

import argparse
import errno
import fnmatch
import os
import subprocess
import sys
import threading
import time

# How often the background thread looks for a new rules file, and how often a held read looks
# whether it may go on.
POLL_SECONDS = 0.005
LIFELINE_SECONDS = 1.5


class Invalid(Exception):
    pass


def parse_number(text, line):
    if not text.isdigit():
        raise Invalid(f"{line}: '{text}' is not a whole number")
    return int(text)


def parse_errno(words, line):
    if not words:
        return errno.EIO
    if len(words) > 1:
        raise Invalid(f"{line}: too many words")
    code = getattr(errno, words[0], None) if words[0].startswith("E") else None
    if not isinstance(code, int):
        raise Invalid(f"{line}: '{words[0]}' is not an errno name")
    return code


class Rules:
    """The faults in force, parsed from the rules file's text."""

    CALLS = ("fsync", "rename", "unlink", "truncate", "create")

    def __init__(self, text=""):
        self.reads = []  # (glob, offset, errno)
        self.writes = []  # (glob, size, errno)
        self.calls = {kind: [] for kind in self.CALLS}  # kind -> [(glob, errno)]
        self.gone = None  # (bytes, errno)
        self.holds = []  # (glob, offset)
        self.free = None
        self.delays = []  # (glob, seconds)
        self.emptying_renames = []  # (glob,)
        self.flips = []  # (glob, offset)
        self.passes = []  # (glob, pass)
        for number, line in enumerate(text.splitlines(), 1):
            words = line.split()
            if words and not words[0].startswith("#"):
                self.add(words, f"line {number}")

    def add(self, words, line):
        kind, rest = words[0], words[1:]
        if kind in ("read", "write") and len(rest) >= 3 and rest[1] == "fail-after":
            rule = (rest[0].lower(), parse_number(rest[2], line), parse_errno(rest[3:], line))
            (self.reads if kind == "read" else self.writes).append(rule)
        elif kind in self.CALLS and rest:
            self.calls[kind].append((rest[0].lower(), parse_errno(rest[1:], line)))
        elif kind == "flip" and len(rest) == 3 and rest[1] == "at":
            self.flips.append((rest[0].lower(), parse_number(rest[2], line)))
        elif kind == "rename-empties" and len(rest) == 1:
            self.emptying_renames.append((rest[0].lower(),))
        elif kind == "gone-after-write" and rest:
            self.gone = (parse_number(rest[0], line), parse_errno(rest[1:], line))
        elif kind == "hold-read" and len(rest) == 3 and rest[1] == "at":
            self.holds.append((rest[0].lower(), parse_number(rest[2], line)))
        elif kind == "statfs-free" and len(rest) == 1:
            self.free = parse_number(rest[0], line)
        elif kind == "pass" and len(rest) == 2:
            self.passes.append((rest[0].lower(), parse_number(rest[1], line)))
        elif kind == "delay-read" and len(rest) == 2:
            self.delays.append((rest[0].lower(), parse_number(rest[1], line) / 1000))
        else:
            raise Invalid(f"{line}: not a rule: {' '.join(words)}")


def matching(rules, path):
    """The rules of a list whose glob matches the base name of `path`."""
    name = os.path.basename(path).lower()
    return [rule for rule in rules if fnmatch.fnmatchcase(name, rule[0])]


def fail(code):
    raise OSError(code, os.strerror(code))


def write_atomically(path, text):
    temporary = f"{path}.{os.getpid()}.new"
    with open(temporary, "w", encoding="utf-8", newline="") as file:
        file.write(text)
    os.replace(temporary, path)


class Layer:
    """The file system: every call goes to the backing folder unless a rule fails it."""

    use_ns = True

    def __init__(self, backing, mountpoint, rules_path, log_path, lifeline, interrupted):
        self.backing = backing
        self.mountpoint = mountpoint
        self.rules_path = rules_path
        self.status_path = rules_path + ".status"
        self.held_path = rules_path + ".held"
        self.held_reads = 0
        self.log_path = log_path
        self.lifeline = lifeline
        self.interrupted = interrupted
        self.guard = threading.Lock()
        self.key = "not read yet"
        self.rules = Rules()
        self.written = 0
        self.gone = False
        self.ending = False
        self.passes = {}  # path -> the reads at offset 0 since the rules last changed

    # The rules file -------------------------------------------------------------------------

    def current(self):
        """The rules in force, read again first when the file has changed."""
        try:
            info = os.stat(self.rules_path)
            key = (info.st_ino, info.st_mtime_ns, info.st_ctime_ns, info.st_size)
        except FileNotFoundError:
            key = None
        with self.guard:
            if key != self.key:
                self.load(key)
            return self.rules

    def load(self, key):
        text = ""
        if key is not None:
            try:
                with open(self.rules_path, "rb") as file:
                    info = os.fstat(file.fileno())
                    key = (info.st_ino, info.st_mtime_ns, info.st_ctime_ns, info.st_size)
                    text = file.read().decode("utf-8", "replace")
            except FileNotFoundError:
                key = None
        try:
            self.rules = Rules(text)
            status = "mounted\n"
        except Invalid as refused:
            self.rules = Rules()
            status = f"invalid {refused}\n"
        self.key = key
        self.written = 0
        self.gone = False
        self.passes = {}
        self.log(f"rules {status.strip()}: {text!r}")
        write_atomically(self.status_path, status + text)

    def watch(self):
        """Takes a new rules file without waiting for a call, and ends the layer when its owner
        has gone."""
        holder = None
        next_look = time.monotonic() + LIFELINE_SECONDS
        while not self.ending:
            self.current()
            if self.lifeline and time.monotonic() >= next_look:
                holder = self.holder(holder)
                if holder is None:
                    self.log("the lifeline is no longer open: unmounting")
                    self.unmount()
                    return
                next_look = time.monotonic() + LIFELINE_SECONDS
            time.sleep(POLL_SECONDS)

    def holder(self, last):
        """A process that holds the lifeline open, the last one found looked at first."""

        def holds(pid):
            folder = f"/proc/{pid}/fd"
            try:
                for fd in os.listdir(folder):
                    try:
                        if os.readlink(f"{folder}/{fd}") == self.lifeline:
                            return True
                    except OSError:
                        pass
            except OSError:
                pass
            return False

        if last is not None and holds(last):
            return last
        for pid in os.listdir("/proc"):
            if pid.isdigit() and int(pid) != os.getpid() and holds(pid):
                return pid
        return None

    def unmount(self):
        self.ending = True
        for command in (["/bin/fusermount", "-u", "-z"], ["/bin/umount", "-l"]):
            try:
                if subprocess.run(command + [self.mountpoint], capture_output=True).returncode == 0:
                    return
            except OSError:
                pass

    def log(self, text):
        if self.log_path:
            with open(self.log_path, "a", encoding="utf-8") as file:
                file.write(f"{time.time():.6f} {text}\n")

    # Dispatch -------------------------------------------------------------------------------

    def __call__(self, operation, *args):
        """Every call comes here first: a volume that is gone answers nothing."""
        self.log(f"{operation} {args[0] if args else ''}")
        if operation in ("init", "destroy"):
            return getattr(self, operation)(*args)
        self.current()
        self.fail_when_gone(operation)
        handler = getattr(self, operation, None)
        if handler is None:
            fail(errno.ENOSYS)
        return handler(*args)

    def fail_when_gone(self, operation):
        with self.guard:
            code = self.rules.gone[1] if self.gone else None
        if code is not None:
            self.log(f"  gone: {operation} fails")
            fail(code)

    def fault(self, kind, *paths):
        for path in paths:
            for _, code in matching(self.rules.calls[kind], path):
                self.log(f"  {kind} fails with {errno.errorcode.get(code, code)}")
                fail(code)

    def full(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    # The file system's calls ----------------------------------------------------------------

    def init(self, path):
        self.current()
        threading.Thread(target=self.watch, daemon=True).start()

    def destroy(self, path):
        self.ending = True

    def access(self, path, mode):
        if not os.access(self.full(path), mode, follow_symlinks=False):
            fail(errno.EACCES)

    def getattr(self, path, fi=None):
        info = os.fstat(fi.fh) if fi else os.lstat(self.full(path))
        attributes = {
            key: getattr(info, key)
            for key in ("st_mode", "st_ino", "st_nlink", "st_uid", "st_gid", "st_size",
                        "st_blocks", "st_blksize", "st_rdev")
        }
        attributes.update(st_atime=info.st_atime_ns, st_mtime=info.st_mtime_ns,
                          st_ctime=info.st_ctime_ns)
        return attributes

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self.full(path))

    def opendir(self, path):
        return 0

    def releasedir(self, path, fh):
        return 0

    def fsyncdir(self, path, datasync, fh):
        return 0

    def readlink(self, path):
        return os.readlink(self.full(path))

    def statfs(self, path):
        volume = os.statvfs(self.backing)
        answer = {
            key: getattr(volume, key)
            for key in ("f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files",
                        "f_ffree", "f_favail", "f_namemax")
        }
        if self.rules.free is not None:
            blocks = self.rules.free // volume.f_frsize
            answer.update(f_bfree=blocks, f_bavail=blocks,
                          f_blocks=max(volume.f_blocks, blocks))
        return answer

    def mknod(self, path, mode, device):
        self.fault("create", path)
        os.mknod(self.full(path), mode, device)

    def mkdir(self, path, mode):
        self.fault("create", path)
        os.mkdir(self.full(path), mode)

    def rmdir(self, path):
        os.rmdir(self.full(path))

    def symlink(self, target, source):
        self.fault("create", target)
        os.symlink(source, self.full(target))

    def link(self, target, source):
        self.fault("create", target)
        os.link(self.full(source), self.full(target))

    def unlink(self, path):
        self.fault("unlink", path)
        os.unlink(self.full(path))

    def rename(self, old, new):
        self.fault("rename", old, new)
        os.rename(self.full(old), self.full(new))
        if matching(self.rules.emptying_renames, old):
            self.log("  the renamed file is emptied")
            os.truncate(self.full(new), 0)

    def chmod(self, path, mode):
        os.chmod(self.full(path), mode, follow_symlinks=False)

    def chown(self, path, uid, gid):
        os.chown(self.full(path), uid, gid, follow_symlinks=False)

    def utimens(self, path, times=None):
        os.utime(self.full(path), ns=times, follow_symlinks=False)

    def truncate(self, path, length, fi=None):
        self.fault("truncate", path)
        if fi:
            os.ftruncate(fi.fh, length)
        else:
            os.truncate(self.full(path), length)

    def open(self, path, fi):
        fi.fh = os.open(self.full(path), fi.flags)
        return 0

    def create(self, path, mode, fi):
        self.fault("create", path)
        fi.fh = os.open(self.full(path), fi.flags | os.O_CREAT, mode)
        return 0

    def read(self, path, size, offset, fi):
        # Only reads are held. A Wine process reads and writes its files itself, but it opens,
        # creates, renames and deletes them through the wineserver, the one server of every
        # process in the prefix, which handles one request at a time: a rename or an unlink held
        # here would stop that server and with it every Wine process, the test that is to lift
        # the hold included.
        for _, seconds in matching(self.rules.delays, path):
            time.sleep(seconds)
        if offset == 0:
            with self.guard:
                self.passes[path] = self.passes.get(path, 0) + 1
        allowed, held = self.readable(path, size, offset)
        if not held:
            return os.pread(fi.fh, allowed, offset)
        self.holding(1)
        try:
            return self.read_when_let_go(path, size, offset, fi)
        finally:
            self.holding(-1)

    def holding(self, change):
        """Counts the reads that wait at a hold; the file RULES.held is there while any does."""
        with self.guard:
            self.held_reads += change
            if self.held_reads == 1 and change > 0:
                write_atomically(self.held_path, "held\n")
            elif self.held_reads == 0:
                try:
                    os.unlink(self.held_path)
                except FileNotFoundError:
                    pass

    def read_when_let_go(self, path, size, offset, fi):
        while True:
            time.sleep(POLL_SECONDS)
            if self.ending:
                fail(errno.EIO)
            # A reader that is killed waits for its read to end before it dies (and, under Wine,
            # before the wineserver lets go of its files): the kernel tells, and the read ends.
            if self.interrupted():
                self.log(f"  held read at {offset} interrupted")
                fail(errno.EINTR)
            self.current()
            self.fail_when_gone("read")
            allowed, held = self.readable(path, size, offset)
            if not held:
                return os.pread(fi.fh, allowed, offset)

    def readable(self, path, size, offset):
        """How much of a read may go through, and whether it must wait for a hold to go."""
        with self.guard:
            now = self.passes.get(path, 0)
        if any(wanted != now for _, wanted in matching(self.rules.passes, path)):
            return size, False
        for _, at in matching(self.rules.holds, path):
            if offset >= at:
                self.log(f"  read at {offset} held")
                return size, True
            size = min(size, at - offset)
        for _, at, code in matching(self.rules.reads, path):
            if offset >= at:
                self.log(f"  read at {offset} fails with {errno.errorcode.get(code, code)}")
                fail(code)
            size = min(size, at - offset)
        return size, False

    def write(self, path, data, offset, fi):
        for _, at, code in matching(self.rules.writes, path):
            if offset >= at:
                self.log(f"  write at {offset} fails with {errno.errorcode.get(code, code)}")
                fail(code)
            data = data[: at - offset]
        for _, at in matching(self.rules.flips, path):
            if offset <= at < offset + len(data):
                self.log(f"  byte {at} stored flipped")
                data = bytearray(data)
                data[at - offset] ^= 0xFF
                data = bytes(data)
        with self.guard:
            if self.rules.gone:
                room = self.rules.gone[0] - self.written
                if room <= 0:
                    self.gone = True
                    fail(self.rules.gone[1])
                data = data[:room]
            written = os.pwrite(fi.fh, data, offset)
            self.written += written
            if self.rules.gone and self.written >= self.rules.gone[0]:
                self.log("  the volume is gone")
                self.gone = True
        return written

    def flush(self, path, fi):
        return 0

    def release(self, path, fi):
        os.close(fi.fh)
        return 0

    def fsync(self, path, datasync, fi):
        self.fault("fsync", path)
        (os.fdatasync if datasync else os.fsync)(fi.fh)
        return 0

    def getxattr(self, path, name, position=0):
        return os.getxattr(self.full(path), name, follow_symlinks=False)

    def listxattr(self, path):
        return os.listxattr(self.full(path), follow_symlinks=False)

    def setxattr(self, path, name, value, options, position=0):
        os.setxattr(self.full(path), name, value, options, follow_symlinks=False)

    def removexattr(self, path, name):
        os.removexattr(self.full(path), name, follow_symlinks=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--foreground", action="store_true", help="stay in the foreground")
    parser.add_argument("--log", help="append every call to this file")
    parser.add_argument("--while-open", help="unmount when no process holds this file open")
    parser.add_argument("backing")
    parser.add_argument("mountpoint")
    parser.add_argument("rules")
    arguments = parser.parse_args()
    backing, mountpoint, rules = (
        os.path.abspath(path) for path in (arguments.backing, arguments.mountpoint, arguments.rules))
    log = arguments.log and os.path.abspath(arguments.log)
    lifeline = arguments.while_open and os.path.realpath(arguments.while_open)

    def refuse(why):
        write_atomically(rules + ".status", f"failed {why}\n")
        sys.exit(f"faultfs: {why}")

    try:
        import fusepy
    except ImportError:
        refuse("no module fusepy: install python3-fusepy and run /usr/bin/python3")
    if not os.path.isdir(backing) or not os.path.isdir(mountpoint):
        refuse("the backing folder and the mount point must be folders")
    if not os.path.exists("/dev/fuse"):
        refuse("no /dev/fuse")

    layer = Layer(backing, mountpoint, rules, log, lifeline, fusepy._libfuse.fuse_interrupted)
    try:
        # Without the option, libfuse keeps a deleted file that is still open as .fuse_hidden*
        # in its folder, which a test would see.
        fusepy.FUSE(layer, mountpoint, raw_fi=True, foreground=arguments.foreground,
                    direct_io=True, attr_timeout=0, entry_timeout=0, negative_timeout=0, intr=True,
                    use_ino=True, hard_remove=True, big_writes=True, max_write=131072,
                    fsname="kalvendo-faults", subtype="faultfs")
    except RuntimeError:
        refuse(f"cannot mount over {mountpoint}: it takes root (or a set-uid fusermount), "
               "/dev/fuse and an empty folder")
    write_atomically(rules + ".status", "unmounted\n")


if __name__ == "__main__":
    main()

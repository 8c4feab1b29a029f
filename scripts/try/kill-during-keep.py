# Helpers of kill-during-keep.sh.
#   set PATH ROUNDS BRICKS   writes a user-made round set as text (a few MB for 60 rounds of 400 bricks)
#   crop X Y W H XWD          writes the raw pixels of that part of an xwd dump to standard output
#   same X Y W H XWD XWD      answers (exit status 0) whether that part is the same in both dumps
#   stop PID FOLDER [STEP DELAY SIZE]
#                             sends SIGTERM and watches FOLDER; with STEP, sends SIGKILL DELAY seconds after the keep
#                             (of a set of SIZE bytes) is seen to reach STEP (taken, writing, written, renamed,
#                             named); prints what the folder held and the steps, with times from the keep's first file
import os, random, signal, struct, sys, time


def write_set(path, rounds, bricks):
    random.seed(134)
    sheets = ["Normal Red", "Normal Gold", "Normal Green"]
    out = ["CRoundSetUserMade", "{", "\tDisplay Name=Big", "\tAuthor=Keeper", "\tRound List=Array", "\t{",
           "\t\tItem Count=%d" % rounds]
    for r in range(rounds):
        out += ["\t\tRound=CBrickLayout", "\t\t{", "\t\t\tDisplay Name=Round %d" % (r + 1), "\t\t\tAuthor=Keeper",
                "\t\t\tLast Brick ID Assigned=%d" % (100 + bricks), "\t\t\tBricks=Array", "\t\t\t{",
                "\t\t\t\tItem Count=%d" % bricks]
        for b in range(bricks):
            out += ["\t\t\t\tBrick=CBrickNormal", "\t\t\t\t{", "\t\t\t\t\tName=Brick#%d" % (101 + b),
                    "\t\t\t\t\tBrick Position=%.6f,%.6f" % (40 + random.random() * 540, 40 + random.random() * 300),
                    "\t\t\t\t\tStyle Sheet=%s" % random.choice(sheets), "\t\t\t\t}"]
        out += ["\t\t\t}", "\t\t}"]
    out += ["\t}", "}", ""]
    with open(path, "wb") as f:
        f.write("\r\n".join(out).encode())


def crop(x, y, w, h, dump):
    with open(dump, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    size, per_line, bits, colours = header[0], header[12], header[11], header[19]
    start = size + colours * 12
    step = bits // 8
    return b"".join(data[start + row * per_line + x * step:][:w * step] for row in range(y, y + h))


def stopped(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


# The step of a keep that the folder shows: the temporary name taken, the set being written under a second temporary
# name, written whole (then synced and renamed), renamed whole onto the first, given its kept name.
def step(held, size):
    names = [name for name, _ in held]
    if any(name.endswith(".TavolinUV") for name in names):
        return "named"
    if not size:
        return None
    inner = [length for name, length in held if name.count(".tmp") == 2]
    outer = [length for name, length in held if name.count(".tmp") == 1]
    if inner:
        return "written" if inner[0] >= size else "writing" if inner[0] > 0 else "taken"
    if outer:
        return "renamed" if outer[0] >= size else "taken"
    return None


def stop(pid, folder, trigger, delay, size):
    order = ["taken", "writing", "written", "renamed", "named"]
    os.kill(pid, signal.SIGTERM)
    began = time.monotonic()
    first = None
    last = None
    reached = -1
    triggered = None
    while time.monotonic() - began < 60:
        try:
            held = tuple(sorted((n, os.path.getsize(os.path.join(folder, n))) for n in os.listdir(folder)))
        except OSError:
            held = ()
        now = time.monotonic()
        if held and first is None:
            first = now
        since = "%.4f" % (now - first if first is not None else 0.0)
        if held != last:
            print(since, "held", *("%s:%d" % entry for entry in held))
            last = held
            at = step(held, size)
            if at and order.index(at) > reached:
                reached = order.index(at)
                print(since, at)
        if trigger and triggered is None and reached >= order.index(trigger):
            triggered = now
        if triggered is not None and now - triggered >= delay:
            os.kill(pid, signal.SIGKILL)
            print(since, "killed")
            return
        if stopped(pid):
            print(since, "ended")
            return
    print("the game did not end")


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "set":
        write_set(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif what == "crop":
        sys.stdout.buffer.write(crop(*(int(v) for v in sys.argv[2:6]), sys.argv[6]))
    elif what == "same":
        part = [int(v) for v in sys.argv[2:6]]
        sys.exit(0 if crop(*part, sys.argv[6]) == crop(*part, sys.argv[7]) else 1)
    elif what == "stop":
        if len(sys.argv) > 4:
            stop(int(sys.argv[2]), sys.argv[3], sys.argv[4], float(sys.argv[5]), int(sys.argv[6]))
        else:
            stop(int(sys.argv[2]), sys.argv[3], None, 0.0, 0)

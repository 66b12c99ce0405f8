#!/usr/bin/python3
"""Pillow's side of the timing programs: the same work as the kit's, timed inside this
interpreter (imports, start-up and the pipe to the caller are outside every figure).

Reads one command a line on standard input and answers one line of milliseconds:
  job SRC DST WIDTH HEIGHT QUALITY  load SRC, resize to WIDTH x HEIGHT (Lanczos), save
                                    DST as JPEG: "total load resize save"
  resize SRC WIDTH HEIGHT FILTER    resize the decoded SRC (decoded once, before any
                                    timing) with bilinear, bicubic or lanczos: "ms"
  ping                              answers "0" once Pillow is loaded
  quit
Images are freed after the clock stops.
"""
import sys
import time

from PIL import Image

FILTERS = {"bilinear": Image.BILINEAR, "bicubic": Image.BICUBIC, "lanczos": Image.LANCZOS}
decoded = {}


def job(src, dst, width, height, quality):
    t0 = time.perf_counter()
    im = Image.open(src)
    im.load()
    t1 = time.perf_counter()
    out = im.resize((width, height), Image.LANCZOS)
    t2 = time.perf_counter()
    out.save(dst, "JPEG", quality=quality)
    t3 = time.perf_counter()
    kept = (im, out)
    ms = [1000 * (t3 - t0), 1000 * (t1 - t0), 1000 * (t2 - t1), 1000 * (t3 - t2)]
    del kept
    return ms


def resize(src, width, height, name):
    if src not in decoded:
        im = Image.open(src)
        decoded[src] = im.convert("RGB")
    im = decoded[src]
    t0 = time.perf_counter()
    out = im.resize((width, height), FILTERS[name])
    t1 = time.perf_counter()
    del out
    return [1000 * (t1 - t0)]


def main():
    for line in sys.stdin:
        words = line.split()
        if not words or words[0] == "quit":
            break
        if words[0] == "ping":
            ms = [0.0]
        elif words[0] == "job":
            ms = job(words[1], words[2], int(words[3]), int(words[4]), int(words[5]))
        elif words[0] == "resize":
            ms = resize(words[1], int(words[2]), int(words[3]), words[4])
        else:
            print("error unknown command", flush=True)
            continue
        print(" ".join("%.3f" % m for m in ms), flush=True)


if __name__ == "__main__":
    main()

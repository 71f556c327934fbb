#!/usr/bin/env python3
"""Builds the benchmark corpora once, or keeps those that are there (outside the checkout).

CORPUS/real/Dnnn/...     this machine's own binaries (regular files below /usr/lib, /usr/bin,
                         /usr/sbin, /usr/libexec in name order, at most REAL_FILES files and
                         REAL_BYTES bytes), copied under plain names.
CORPUS/real10/Rn/...     the real corpus ten times over, as hard links: ten times the files and
                         the bytes to read, one copy in the page cache.
CORPUS/small/Dnnn/...    SMALL_FILES files of 1 to 16 KiB, seeded slices of the real corpus.
CORPUS/big/BIG.EXE       one sparse file of BIG_BYTES (reads as zero bytes).
CORPUS/bigreal/BIG.EXE   one file of BIGREAL_BYTES of real bytes: the real corpus's files one
                         after the other, over again until it is full.
CORPUS/planted/GENnnn.EXE  GEN_FILES files of GEN_BYTES seeded random bytes, with one of the fix
                         records of the shipped Pattern set planted every PLANT_EVERY bytes, in
                         turn (a variable takes the byte 01, "??" the byte 00, a gap no byte, an
                         alternative its first byte).
CORPUS/dense/DENSE.EXE   DENSE_BYTES of the scheme bytes 6C 07, repeated.
CORPUS/<name>.manifest   what was built; a corpus is rebuilt only when it is missing or its
                         settings (or the planted records) changed.

usage: make_corpus.py CORPUS LISTING   (LISTING: the output of `tolvane patterns`)
"""
import hashlib
import os
import random
import re
import shutil
import sys

REAL_FILES = 8000
REAL_BYTES = 512 * 1024 ** 2
SYS_ROOTS = ["/usr/lib", "/usr/bin", "/usr/sbin", "/usr/libexec"]
MAX_FILE = 64 * 1024 ** 2
SMALL_FILES = 40000
BIG_BYTES = 4 * 1024 ** 3
BIGREAL_BYTES = 1024 ** 3
GEN_FILES = 32
GEN_BYTES = 4 * 1024 ** 2
PLANT_EVERY = 16 * 1024
DENSE_BYTES = 128 * 1024 ** 2
FILES_PER_DIR = 250


def instances(listing):
    """Concrete byte strings of the fix records of the listing."""
    out = []
    for line in open(listing, encoding="latin-1"):
        found = re.match(r'match \d+ "[^"]*" .*?match=(\S*)', line)
        if not found:
            continue
        text, data, i = found.group(1), bytearray(), 0
        while i < len(text):
            if text.startswith("??", i):
                data.append(0); i += 2
            elif text[i] == "%":
                data.append(1); i += 2
            elif text[i] == "*":
                i += 3
            elif text[i] == "[":
                data.append(int(text[i + 1:i + 3], 16)); i = text.index("]", i) + 1
            else:
                data.append(int(text[i:i + 2], 16)); i += 2
        out.append(bytes(data))
    return out


def system_files():
    for root in SYS_ROOTS:
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                size = os.path.getsize(path)
                if 8 <= size <= MAX_FILE:
                    yield path, size


def numbered(root, n):
    folder = os.path.join(root, "D%03d" % (n // FILES_PER_DIR))
    os.makedirs(folder, exist_ok=True)
    return folder


def build_real(tree, _):
    total = copied = 0
    for path, size in system_files():
        if copied >= REAL_FILES or total + size > REAL_BYTES:
            break
        name = re.sub(r"[^A-Za-z0-9_.-]", "_", os.path.basename(path))[:40]
        try:
            shutil.copyfile(path, os.path.join(numbered(tree, copied), "%04d_%s" % (copied % FILES_PER_DIR, name)))
        except OSError:
            continue
        total += size
        copied += 1
    return "files=%d bytes=%d" % (copied, total)


def real_files(corpus):
    real = os.path.join(corpus, "real")
    for folder, dirs, files in os.walk(real):
        dirs.sort()
        for name in sorted(files):
            yield os.path.join(folder, name)


def build_real10(tree, corpus):
    count = 0
    for copy in range(10):
        for path in real_files(corpus):
            target = os.path.join(tree, "R%d" % copy, os.path.relpath(path, os.path.join(corpus, "real")))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            os.link(path, target)
            count += 1
    return "files=%d (hard links)" % count


def build_small(tree, corpus):
    generator = random.Random(40000)
    sources = [open(path, "rb").read() for path in real_files(corpus)]
    sources = [data for data in sources if len(data) >= 16 * 1024]
    total = 0
    for n in range(SMALL_FILES):
        data = sources[generator.randrange(len(sources))]
        size = generator.randint(1024, 16 * 1024)
        at = generator.randrange(len(data) - size + 1)
        with open(os.path.join(numbered(tree, n), "F%05d.BIN" % n), "wb") as out:
            out.write(data[at:at + size])
        total += size
    return "files=%d bytes=%d" % (SMALL_FILES, total)


def build_big(tree, _):
    with open(os.path.join(tree, "BIG.EXE"), "wb") as out:
        out.truncate(BIG_BYTES)
    return "files=1 bytes=%d (sparse)" % BIG_BYTES


def build_bigreal(tree, corpus):
    sources = sorted(os.path.join(folder, name) for folder, _, names in os.walk(os.path.join(corpus, "real"))
                     for name in names)
    left = BIGREAL_BYTES
    with open(os.path.join(tree, "BIG.EXE"), "wb") as out:
        while left > 0:
            for source in sources:
                data = open(source, "rb").read(left)
                out.write(data)
                left -= len(data)
                if left == 0:
                    break
    return "files=1 bytes=%d (the real corpus's bytes)" % BIGREAL_BYTES


def build_planted(tree, _, pieces):
    generator = random.Random(2000)
    planted = 0
    for n in range(GEN_FILES):
        data = bytearray(generator.randbytes(GEN_BYTES))
        for at in range(PLANT_EVERY // 2, GEN_BYTES - 64, PLANT_EVERY):
            piece = pieces[planted % len(pieces)]
            data[at:at + len(piece)] = piece
            planted += 1
        with open(os.path.join(tree, "GEN%03d.EXE" % n), "wb") as out:
            out.write(data)
    return "files=%d bytes=%d planted=%d" % (GEN_FILES, GEN_FILES * GEN_BYTES, planted)


def build_dense(tree, _):
    with open(os.path.join(tree, "DENSE.EXE"), "wb") as out:
        out.write(b"\x6c\x07" * (DENSE_BYTES // 2))
    return "files=1 bytes=%d (6C 07 repeated)" % DENSE_BYTES


def main():
    corpus, listing = sys.argv[1], sys.argv[2]
    pieces = instances(listing)
    records = hashlib.sha1(b"".join(pieces)).hexdigest()[:12]
    builds = [
        ("real", "files=%d bytes=%d max=%d v5" % (REAL_FILES, REAL_BYTES, MAX_FILE), build_real),
        ("real10", "ten links of real v3", build_real10),
        ("small", "files=%d 1-16KiB v3" % SMALL_FILES, build_small),
        ("big", "bytes=%d sparse v3" % BIG_BYTES, build_big),
        ("bigreal", "bytes=%d of real v1" % BIGREAL_BYTES, build_bigreal),
        ("planted", "gen=%dx%d plant=%d records=%s v3" % (GEN_FILES, GEN_BYTES, PLANT_EVERY, records),
         lambda tree, c: build_planted(tree, c, pieces)),
        ("dense", "bytes=%d v3" % DENSE_BYTES, build_dense),
    ]
    os.makedirs(corpus, exist_ok=True)
    rebuilt = False
    for name, settings, build in builds:
        manifest = os.path.join(corpus, name + ".manifest")
        tree = os.path.join(corpus, name)
        # A corpus made from another is made again when that one is.
        fresh = os.path.exists(manifest) and open(manifest).readline().strip() == settings
        if fresh and not (rebuilt and name in ("real10", "small", "bigreal")):
            print("corpus %s: reusing %s" % (name, tree), file=sys.stderr)
        else:
            if name == "real":
                rebuilt = True
            if os.path.exists(manifest):
                os.remove(manifest)
            shutil.rmtree(tree, ignore_errors=True)
            os.makedirs(tree)
            print("corpus %s: building %s" % (name, tree), file=sys.stderr)
            summary = build(tree, corpus)
            with open(manifest, "w") as out:
                out.write("%s\n%s\n" % (settings, summary))
        print("%s: %s" % (name, open(manifest).read().splitlines()[1]))


if __name__ == "__main__":
    main()

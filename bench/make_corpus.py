#!/usr/bin/env python3
"""Builds the benchmark corpus once, or keeps the one that is there.

CORPUS/tree/SYS/Dnnn/...  copies of this machine's own binaries (regular files below /usr/lib,
                          /usr/bin, /usr/sbin, /usr/libexec in name order) until SYS_BYTES are
                          reached. Only bytes matter, so names are cut to plain characters.
CORPUS/tree/GEN/GENnnn.EXE  GEN_FILES files of GEN_BYTES seeded random bytes, with one of the
                          fix records of the shipped Pattern set planted every PLANT_EVERY bytes,
                          in turn (a variable takes the byte 01, "??" the byte 00, a gap no byte,
                          an alternative its first byte).
CORPUS/MANIFEST           what was built; the corpus is rebuilt only when it is missing, or when
                          its settings or the planted records changed.

usage: make_corpus.py CORPUS LISTING   (LISTING: the output of `tolvane patterns`)
"""
import hashlib
import os
import random
import re
import shutil
import sys

SYS_BYTES = 1024 ** 3          # 1 GiB of the machine's binaries
SYS_ROOTS = ["/usr/lib", "/usr/bin", "/usr/sbin", "/usr/libexec"]
MAX_FILE = 512 * 1024 ** 2     # offsets are 32-bit signed: stay far below 2 GB
GEN_FILES = 32
GEN_BYTES = 4 * 1024 ** 2
PLANT_EVERY = 16 * 1024
FILES_PER_DIR = 250
SETTINGS = "sys=%d gen=%dx%d plant=%d v2" % (SYS_BYTES, GEN_FILES, GEN_BYTES, PLANT_EVERY)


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


def build(corpus, listing, settings):
    tree = os.path.join(corpus, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    total = copied = 0
    for path, size in system_files():
        if total >= SYS_BYTES:
            break
        folder = os.path.join(tree, "SYS", "D%03d" % (copied // FILES_PER_DIR))
        os.makedirs(folder, exist_ok=True)
        name = re.sub(r"[^A-Za-z0-9_.-]", "_", os.path.basename(path))[:40]
        try:
            shutil.copyfile(path, os.path.join(folder, "%04d_%s" % (copied % FILES_PER_DIR, name)))
        except OSError:
            continue
        total += size
        copied += 1
    pieces = instances(listing)
    generator = random.Random(2000)
    folder = os.path.join(tree, "GEN")
    os.makedirs(folder)
    planted = 0
    for n in range(GEN_FILES):
        data = bytearray(generator.randbytes(GEN_BYTES))
        for at in range(PLANT_EVERY // 2, GEN_BYTES - 64, PLANT_EVERY):
            piece = pieces[planted % len(pieces)]
            data[at:at + len(piece)] = piece
            planted += 1
        with open(os.path.join(folder, "GEN%03d.EXE" % n), "wb") as out:
            out.write(data)
    with open(os.path.join(corpus, "MANIFEST"), "w") as out:
        out.write("%s\nsystem_files=%d system_bytes=%d\ngenerated_files=%d generated_bytes=%d planted=%d\n"
                  % (settings, copied, total, GEN_FILES, GEN_FILES * GEN_BYTES, planted))


def main():
    corpus, listing = sys.argv[1], sys.argv[2]
    manifest = os.path.join(corpus, "MANIFEST")
    settings = SETTINGS + " records=" + hashlib.sha1(b"".join(instances(listing))).hexdigest()[:12]
    if os.path.exists(manifest) and open(manifest).readline().strip() == settings:
        print("corpus: reusing %s" % corpus, file=sys.stderr)
    else:
        os.makedirs(corpus, exist_ok=True)
        if os.path.exists(manifest):
            os.remove(manifest)
        print("corpus: building %s" % corpus, file=sys.stderr)
        build(corpus, listing, settings)
    sys.stdout.write(open(manifest).read())


if __name__ == "__main__":
    main()

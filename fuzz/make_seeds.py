#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers (fuzz/corpus/<target>/). Run again after a change of
the input formats; the fuzzers' own finds are merged in by scripts/fuzz.sh --merge."""
import os
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent / "data"


def put(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    (folder / name).write_bytes(data)


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines)


# ---- match: match string, replacement string, buffer ----
code = bytes.fromhex("B404CD1AB519 8BC8 2D6C07 B42ACD21 81E96C07 90 3C64 7202")
matches = [
    ("B4 04 CD 1A B5 19", "?? ?? ?? ?? 90 90", code),
    ("B4 04 CD 1A 72 ?? B5 19", "; ; ; ; ; ; 90 90", code + bytes.fromhex("B404CD1A7203B519")),
    ("2D 6C 07", "2D D0 07", code),
    ("[2D 05] 6C 07", "?? D0 07", code),
    ("%1 C8 %1", "%1 90 %1", bytes.fromhex("8BC88B8BC88B")),
    ("81 E9 *04 6C 07", "", code),
    ("B4 2A *10 CD 21", "?? ??", code),
    ("*FF 90", "90", code),
    ("GG B4 HH 04 ZZ", "11 22", code),
    ("%A %B %F %0", "%F %B %A %0", bytes(range(64))),
    ("[] ] [ 12", "", b"\x12" * 40),
    ("?? ?? ?? ??", "%9 %9 %9 %9", b"\x00\x01"),
    ("3C 64 72 02", "3C 64 EB 02", code),
    ("6C 07", "D0 07", b"\x6c" * 1023 + b"\x07"),
    ("*02 *02 *02 6C", "", b"\x00" * 30 + b"\x6c"),
    ("1", "2", b"\x01"),
    ("", "", b""),
    ("%1 %1 %2 %2", "%2 %2 %1 %1", b"\x05\x05\x06\x06\x05\x05"),
]
for i, (m, r, buf) in enumerate(matches):
    put("match", f"seed{i:02}", m.encode() + b"\n" + r.encode() + b"\n" + buf)

# ---- patternfile: whole pattern files ----
for name in ("Pattern.Sav", "Search.Sav"):
    text = (DATA / name).read_bytes()
    put("patternfile", name, text)
    lines = text.split(b"\r\n") if b"\r\n" in text else text.split(b"\n")
    put("patternfile", name + ".head", b"\r\n".join(lines[:60]) + b"\r\n")
small = [
    crlf("@ Y", "6C 07", "# FIX1", "2D 6C 07", "2D D0 07"),
    crlf("@ Y", "6C 07", "^ NOT", "EB ?? 6C 07", "# FIX1", "2D 6C 07", "2D D0 07"),
    crlf("; only comments", "", "* and stars"),
    crlf(" @ space", "6C 07"),
    crlf("X1 # F_2", "6C 07", "D0 07", "@ Late", "6C 07"),
    crlf("@", "6C 07"),
    crlf("@ S", "CD 1A", "\tTab line", "# R 12", "B4 04 CD 1A", "; ; ; ;"),
    crlf("@ S", "CD 1A", "# R"),
    crlf("@ S", "CD 1A", "# R", "GHIJ"),
    crlf("@ S", "CD 1A", "# R x12", "CD 1A", "90 90"),
    crlf("@ S", "CD 1A", "# R 99999", "CD 1A", "90 90"),
    "@ S\n6C 07\n# R\n6C 07\n90 90\n",
    crlf("# R", "6C 07", "90 90"),
    crlf(*[f"@ S{i}\r\n{i:02X} {i:02X}" for i in range(17)], "# R", "10 10", "90 90"),
    crlf("@ S", "CD 1A", "# R", "CD 1A *10 B5 19", "?? ?? ?? ?? ??") + "\x1a@ after eof\r\n",
    crlf("   ", "@ S", "6C 07"),
]
for i, text in enumerate(small):
    put("patternfile", f"seed{i:02}", text)


# ---- fixlog: logs for C:\T\A.EXE (300 bytes: i*7+1) and a file outside the target ----
def target_bytes():
    return bytes((i * 7 + 1) & 0xFF for i in range(300))


def dump(data):
    text = ""
    for k, b in enumerate(data):
        if k and k % 16 == 0:
            text += "\r\n"
        text += f"{b:02X} "
    return text[:255]


def entry(path, window, before, after=None, name="R1"):
    lines = [f"Find In {path} at {window}, ({name})", dump(before)]
    if after is not None:
        lines += ["Repl With ", dump(after)]
    return crlf(*lines, "")


orig = target_bytes()


def fixed(window, offset, new):
    before = orig[window:window + 80]
    after = bytearray(before)
    after[offset:offset + len(new)] = new
    return before, bytes(after[:offset + len(new)])


logs = []
b, a = fixed(0, 10, b"\x90\x90")
logs.append(entry("C:\\T\\A.EXE", 0, b, a))
b, a = fixed(100, 32, b"\xD0\x07")
logs.append(entry("C:\\T\\A.EXE", 100, b, a) + entry("C:\\T\\A.EXE", 100, b, a))
logs.append(entry("C:\\OUT.EXE", 0, b, a))
logs.append(entry("C:\\T\\..\\OUT.EXE", 0, b, a))
logs.append(entry("c:\\t\\a.exe", 250, orig[250:300], orig[250:280] + b"\x00\x00"))
logs.append(entry("C:\\T\\A.EXE", 290, orig[290:300], orig[290:300] + b"\x11" * 20))
logs.append(entry("C:\\T\\A.EXE", -5, b, a))
logs.append(entry("C:\\T\\A.EXE", 99999999999, b, a))
logs.append(entry("C:\\T\\A.EXE", 5, b))
logs.append(entry("C:\\T\\A.EXE", 5, b, b""))
logs.append("Find In C:\\T\\A.EXE at 5, (R)\r\n" + dump(b) + "\r\nRepl With \r\n" + dump(a))
logs.append("Find In C:\\T\\A.EXE at x, (R)\r\n00\r\n\r\n")
logs.append("Find In C:\\T,A.EXE at 5, (R)\r\n00\r\n\r\n")
logs.append("garbage line\r\n")
logs.append("\r\n\r\n\r\n")
logs.append("Find In C:\\T\\A.EXE at 0, (R)\r\n01 08 0f\r\nRepl With \r\n1 8 ff\r\n\r\n")
logs.append("Find In C:\\T\\A.EXE at 0, (R)\r\n01-08-0F\r\nRepl With \r\n01:08:FF\r\n\r\n")
logs.append("Find In C:\\T\\A.EXE at 3, (R)\nLF only\n")
logs.append(entry("C:\\T\\A.EXE", 0, b, a) + "\x1a" + entry("C:\\T\\A.EXE", 100, b, a))
logs.append(entry("C:\\T\\A.EXE", 0, b, a, name="A" * 230))
for i, text in enumerate(logs):
    put("fixlog", f"seed{i:02}", text)

# ---- configsys: year byte, fault byte, contents ----
configs = [
    "",
    crlf("FILES=40", "BUFFERS=20"),
    crlf("device=c:\\old\\tolvn.sys 1900", "FILES=40"),
    crlf("REM TOLVN.SYS", "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950"),
    "FILES=40\nBUFFERS=20\n",
    "FILES=40\rBUFFERS=20\r",
    "FILES=40\n\rDOS=HIGH",
    "no line end at all",
    crlf("FILES=40") + "\x1a",
    crlf("A" * 300, "tolvn.sysx"),
    crlf("", "", ""),
    "\r\n\r\n\n\n\r\r",
    crlf("DEVICE=HIMEM.SYS", "dEvIcE=TolVn.SyS", "SHELL=COMMAND.COM"),
    "\xff\xfe\x00TOLVN.SYS\x00",
]
for i, text in enumerate(configs):
    for year, fault in ((0x3A, 0), (0, 1), (0x40, 3)):
        if (i + year) % 2 == 0 or fault == 0:
            put("configsys", f"seed{i:02}-{fault}", bytes([year, fault]) + text.encode("latin-1"))

# ---- dospath: path, mask, name, drives.ini lines ----
paths = [
    ("C:\\TOLVANE\\Pattern.RVX", "*.*", "GAME.EXE", "C=."),
    ("c:\\p\\sub\\y.exe", "*.EXE", "y.exe", ""),
    ("C:\\P\\LINKUP\\etc\\passwd", "*", "A", "D=/nonexistent"),
    ("C:\\P\\INNER\\Y.EXE", "?.EXE", "Y.EXE", "; comment\n[drives]\nE=TOLVANE"),
    ("..\\..\\..\\..", "GAME.*", "GAME", "Q"),
    ("C:..\\P\\.\\SUB\\..\\Dir A\\X.EXE", "GAME.", "GAME", "=/"),
    ("Z:\\", "*.*", ".hidden", "Z=/tmp"),
    ("Q:\\UNMAPPED\\FILE", "A?B*", "AXB", "1=/"),
    ("C:/P/SUB/Y.EXE", "*.COM", "\xc3\x9cml & 100%.com", ""),
    ("C:\\P\\PIPE", "PIPE", "PIPE", ""),
    ("C:\\P\\NOEXT\\CHILD", "NOEXT.*", "NOEXT", ""),
    ("C:\\" + "A\\" * 130, "*.*", "x", ""),
    ("C:\\a*b?c\"d", "*.*", "a b", ""),
    ("C:\\P\\\xc3\x9cml & 100%.COM", "\xc3\x9c*", "\xc3\x9cml", ""),
    ("", "", "", ""),
    ("C:\\\\\\P\\\\SUB", "..", ".", "c=p\nd=p/SUB"),
    ("C:\\P\\Dir A", "DIR A", "Dir A", ""),
    ("C:\\.\\..", "*.", "", "C=/dev/null"),
]
for i, (p, m, n, ini) in enumerate(paths):
    data = (p + "\n" + m + "\n" + n + "\n" + ini).encode("latin-1")
    put("dospath", f"seed{i:02}", data)

# ---- exelayout: name byte (0 .EXE, 1 .COM, 2 .SYS, 3 .VXD), then the file ----
# The explanation tests' fixtures, assembled by nasm, and broken copies of them.
import shutil
import struct
import subprocess
import tempfile

FIXTURES = HERE.parent / "tests" / "explain" / "fixtures"


def assemble(source):
    with tempfile.TemporaryDirectory() as work:
        out = pathlib.Path(work) / "out"
        subprocess.run(["nasm", "-f", "bin", "-o", str(out), str(source)], check=True)
        return out.read_bytes()


def patched(data, at, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, at, value)
    return bytes(data)


if shutil.which("nasm"):
    exe = {"com": 1, "exe": 0, "ne": 0, "pe": 0, "le": 3}
    files = {kind: assemble(FIXTURES / f"year.{kind}.asm") for kind in exe}
    for kind, data in files.items():
        put("exelayout", f"{kind}", bytes([exe[kind]]) + data)
        put("exelayout", f"{kind}-cut", bytes([exe[kind]]) + data[: len(data) * 2 // 3])
    broken = [
        ("mz-relocs", files["exe"], 6, "<H", 0xFFFF),
        ("mz-header", files["exe"], 8, "<H", 0x100),
        ("ne-segments", files["ne"], 0x40 + 0x1C, "<H", 0xFFFF),
        ("ne-shift", files["ne"], 0x40 + 0x32, "<H", 31),
        ("ne-resource", files["ne"], 0x90 + 10, "<H", 0xFFFF),
        ("ne-restypes", files["ne"], 0x90 + 4, "<H", 0xFFFF),
        ("pe-sections", files["pe"], 0x40 + 6, "<H", 0xFFFF),
        ("pe-raw", files["pe"], 0x138 + 20, "<I", 0x7FFFFF00),
        ("pe-plus", files["pe"], 0x58, "<H", 0x20B),
        ("le-objects", files["le"], 0x40 + 0x44, "<I", 0x10000000),
        ("le-shared", files["le"], 0x104 + 24 + 12, "<I", 1),
        ("lx", files["le"], 0x41, "<B", ord("X")),
    ]
    for name, data, at, fmt, value in broken:
        put("exelayout", name, bytes([0]) + patched(data, at, fmt, value))
    put("exelayout", "driver", bytes([2]) + b"\xff\xff\xff\xff\x00\x80\x12\x00\x13\x00TOLVN   \xcb\xcb")
    put("exelayout", "empty", bytes([0]))

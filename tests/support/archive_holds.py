#!/usr/bin/env python3
"""Which files have no identical entry in any of the given ZIP archives.

Standard input, one record a line (bytes, TAB-separated):
  A <host path of an archive>
  F <name the file is stored under, "/" separators> <host path of the file>
Prints, one a line, the stored name of every file that no archive holds
byte for byte under that name. The archives are read by Python's own ZIP
reader, which checks each entry's CRC: an entry that fails it holds nothing.
Names are compared as the bytes stored, or as their text when flagged UTF-8
or read in the OEM (CP866) or ANSI (Windows-1251) code page.

With --windows-paths the paths are a Wine machine's Windows paths, which
winepath -u converts (tests/scripts/archive-holds-check.sh).
"""
import subprocess
import sys
import zipfile


def stored_names(info):
    if info.flag_bits & 0x800:
        raw = info.filename.encode("utf-8")
    else:
        raw = info.filename.encode("cp437")
    names = {raw}
    for codepage in ("cp866", "cp1251"):
        try:
            names.add(raw.decode(codepage).encode("utf-8"))
        except UnicodeDecodeError:
            pass
    return names


def host_paths(windows_paths):
    """The host paths of Windows paths, by one winepath call for all."""
    if not windows_paths:
        return []
    out = subprocess.run([b"winepath", b"-u"] + windows_paths, check=True,
                         stdout=subprocess.PIPE).stdout
    converted = out.split(b"\n")[:len(windows_paths)]
    if len(converted) != len(windows_paths) or not all(converted):
        sys.exit("winepath converted %d of %d paths" % (len(converted), len(windows_paths)))
    return converted


def main():
    archives, files = [], []
    for line in sys.stdin.buffer.read().split(b"\n"):
        if not line:
            continue
        fields = line.split(b"\t")
        if fields[0] == b"A":
            archives.append(fields[1])
        elif fields[0] == b"F":
            files.append((fields[1], fields[2]))
    if "--windows-paths" in sys.argv[1:]:
        archives = host_paths(archives)
        hosts = host_paths([host for _, host in files])
        files = [(name, host) for (name, _), host in zip(files, hosts)]

    held = {}  # stored name -> list of contents
    for path in archives:
        try:
            with zipfile.ZipFile(path.decode("utf-8", "surrogateescape")) as z:
                for info in z.infolist():
                    try:
                        data = z.read(info)
                    except Exception:
                        continue
                    for name in stored_names(info):
                        held.setdefault(name, []).append(data)
        except (OSError, zipfile.BadZipFile):
            continue

    out = sys.stdout.buffer
    for name, host in files:
        with open(host, "rb") as f:
            content = f.read()
        if content not in held.get(name, []):
            out.write(name + b"\n")


main()

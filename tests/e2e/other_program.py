#!/usr/bin/env python3
"""Another program editing Varlo's files, as a second tool would: it reads a file, changes one
value to a marker and writes the file back atomically (a temporary beside it, then a rename).

  other_program.py edit FILE MARKER [DELAY_SECONDS]   the edit, after the delay
  other_program.py kept FILE MARKER                   exit 0 when the file or a copy kept beside
                                                      it (FILE.theirs, FILE.theirs.2, ...) holds
                                                      the marker
  other_program.py library FILE                       a library of one folder and two macros
  other_program.py macro FILE NAME                    an .mkf export of one macro called NAME
  other_program.py serve                              reads "FILE MARKER DELAY_SECONDS" lines and
                                                      answers each with "done" once the edit is
                                                      made (a program already running when a
                                                      command starts beside it)
"""
import glob
import os
import sys
import time


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("utf-16-le").lstrip("\ufeff")


def write(path, text):
    temporary = "%s.edit-%d" % (path, os.getpid())
    with open(temporary, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, path)


def edited(path, marker):
    lines = read(path).split("\n")
    name = os.path.basename(path)
    for i, line in enumerate(lines):
        if name.endswith(".psf") and line.startswith("ProfileName="):
            lines[i] = "ProfileName=" + marker
            break
        if name == "config.ini" and line.startswith("DataChange="):
            lines[i] = "DataChange=" + marker
            break
        if name.endswith(".mlf") and "MacroItemName=" in line and "Keep" in line:
            lines[i] = line[: line.index("=") + 1] + "Keep" + marker
            break
    else:
        raise SystemExit("nothing to edit in " + path)
    return "\n".join(lines)


def kept(path, marker):
    for candidate in [path] + sorted(glob.glob(glob.escape(path) + ".theirs*")):
        try:
            if marker in read(candidate):
                return True
        except OSError:
            pass
    return False


STEPS = "A2000000A2800000" + "0" * 2672


def macro_file(path, name):
    write(path, "\n".join([
        "[MacroLibrary]", "MacroKeyIndex=2",
        "Select Locaton:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;",
        "++++++++MacroItemName=" + name,
        "MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;",
        "MacroItemIsFolder=0", "MacroItemFolderIsOpen=0", "MacroKeyIndex=1", "MacroKeyLoopType=2",
        "MacroKeyLoopNum=1", "MacroActionNum=2", "MacroCommandActionNum=2",
        "AllAction=" + STEPS]) + "\n")


def library(path):
    steps = STEPS
    lines = ["[MacroLibrary]", "MacroKeyIndex=3",
             "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;",
             "++++++++MacroItemName=Work",
             "MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;",
             "MacroItemIsFolder=1", "MacroItemFolderIsOpen=1"]
    for index, name in ((1, "Keep"), (2, "Copy")):
        lines += ["\t++++++++MacroItemName=" + name,
                  "\tMacroItemLocation:stage=1;stage0Index=0;stage1Index=%d;stage2Index=0;"
                  % (index - 1),
                  "\tMacroItemIsFolder=0", "\tMacroItemFolderIsOpen=0",
                  "\tMacroKeyIndex=%d" % index, "\tMacroKeyLoopType=2", "\tMacroKeyLoopNum=1",
                  "\tMacroActionNum=2", "\tMacroCommandActionNum=2", "\tAllAction=" + steps]
    write(path, "\n".join(lines) + "\n")


def main():
    command = sys.argv[1]
    if command == "edit":
        if len(sys.argv) > 4:
            time.sleep(float(sys.argv[4]))
        write(sys.argv[2], edited(sys.argv[2], sys.argv[3]))
    elif command == "kept":
        sys.exit(0 if kept(sys.argv[2], sys.argv[3]) else 1)
    elif command == "library":
        library(sys.argv[2])
    elif command == "macro":
        macro_file(sys.argv[2], sys.argv[3])
    elif command == "serve":
        for line in sys.stdin:
            path, marker, delay = line.split()
            time.sleep(float(delay))
            write(path, edited(path, marker))
            print("done", flush=True)
    else:
        raise SystemExit(__doc__)


main()

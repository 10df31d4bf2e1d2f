#!/usr/bin/env python3
"""Fails when a source file includes a project header from a folder its library does not
depend on, or when the engine or the manager service includes a Qt Widgets header.

Usage: check-layering.py <source root> <tk_layers.txt written by the configure step>
"""
import pathlib
import re
import sys

WIDGET_INCLUDE = re.compile(
    r'#\s*include\s*<(QtWidgets/[^>]*|QWidget|QDialog|QMessageBox|QApplication|QMainWindow|'
    r'QPushButton|QLabel|QComboBox|QLineEdit|QAbstractButton|QLayout|QBoxLayout|QGridLayout)>')
PROJECT_INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')
HEADLESS = ("engine/", "manager/service/")


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    layers = {}    # folder -> list of tk names it depends on
    targets = {}   # tk name -> folder
    for line in pathlib.Path(sys.argv[2]).read_text().splitlines():
        kind, _, rest = line.partition(" ")
        key, _, value = rest.partition("=")
        if kind == "layer":
            layers[key] = [d.removeprefix("tk::") for d in value.split(",") if d]
        elif kind == "target":
            targets[key] = value

    def closure(folder):
        seen, todo = set(), [folder]
        while todo:
            f = todo.pop()
            if f in seen:
                continue
            seen.add(f)
            todo.extend(targets[d] for d in layers.get(f, []) if d in targets)
        return seen

    def owner(path):
        # The deepest layer folder that holds the file.
        best = None
        for folder in layers:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return best

    faults = []
    for folder in layers:
        allowed = closure(folder)
        for src in sorted((root / folder).rglob("*")):
            if src.suffix not in (".h", ".cpp"):
                continue
            rel = src.relative_to(root).as_posix()
            if owner(rel) != folder:
                continue
            for n, text in enumerate(src.read_text(errors="replace").splitlines(), 1):
                if rel.startswith(HEADLESS) and WIDGET_INCLUDE.search(text):
                    faults.append(f"{rel}:{n}: widget header in headless code: {text.strip()}")
                m = PROJECT_INCLUDE.search(text)
                if not m:
                    continue
                inc_owner = owner(m.group(1))
                if inc_owner is not None and inc_owner not in allowed:
                    faults.append(f"{rel}:{n}: includes {m.group(1)} from {inc_owner}, "
                                  f"which {folder} does not depend on")
    for f in faults:
        print(f)
    print(f"layering: {len(layers)} folders checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks every #include of the tree against the layer rules (cmake/LayerRules.txt).

Each include is resolved to a file of the tree the way the compiler finds it (the including
file's folder first, then the include roots); the included file belongs to the most specific
folder that has a rule. An include the tree cannot resolve is a library header and is checked
against the library lines. Folders that include each other in a ring are reported too.
Prints one line per fault and exits 1 when there is any, 0 when the tree follows the rules.
"""

from __future__ import annotations

import argparse
import fnmatch
import os
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

SOURCE_SUFFIXES = {".cpp", ".cc", ".h", ".hpp", ".inl"}
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class RulesError(Exception):
    """The rules file itself is broken."""


@dataclass
class FolderRule:
    folder: str
    allowed: list[str]
    line: int
    text: str


@dataclass
class LibraryRule:
    patterns: list[str]
    folders: list[str]
    line: int
    text: str


@dataclass
class Rules:
    path: str
    scan: list[str] = field(default_factory=list)
    roots: list[str] = field(default_factory=list)
    folders: dict[str, FolderRule] = field(default_factory=dict)
    libraries: list[LibraryRule] = field(default_factory=list)
    tolerated_cycles: list[tuple[set[str], int]] = field(default_factory=list)


def logical_lines(text: str):
    """Lines without comments; a line that starts with blanks continues the one before."""
    current, start = None, 0
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        if line[0].isspace() and current is not None:
            current += " " + line.strip()
            continue
        if current is not None:
            yield start, current
        current, start = line.strip(), number
    if current is not None:
        yield start, current


def read_rules(path: Path) -> Rules:
    rules = Rules(path=str(path))
    for number, line in logical_lines(path.read_text(encoding="utf-8")):
        head, sep, tail = line.partition(":")
        if not sep:
            raise RulesError(f"{path}:{number}: expected 'name: values', got '{line}'")
        head, values = head.strip(), tail.split()
        if head == "scan":
            rules.scan = values
        elif head == "roots":
            rules.roots = values
        elif head == "tolerate cycle":
            rules.tolerated_cycles.append((set(values), number))
        elif head.startswith("<"):
            patterns = head.split()
            if not all(p.startswith("<") and p.endswith(">") for p in patterns):
                raise RulesError(f"{path}:{number}: library headers are written <pattern>, got '{head}'")
            rules.libraries.append(LibraryRule([p[1:-1] for p in patterns], values, number, line))
        else:
            if head in rules.folders:
                raise RulesError(f"{path}:{number}: {head} has a line already "
                                 f"(line {rules.folders[head].line})")
            rules.folders[head] = FolderRule(head, values, number, line)
    if not rules.scan:
        raise RulesError(f"{path}: no 'scan:' line naming the folders to read")
    return rules


def owner(rules: Rules, relative: str) -> str | None:
    """The most specific folder with a rule that holds the file, or None."""
    folder = os.path.dirname(relative)
    while folder:
        if folder in rules.folders:
            return folder
        folder = os.path.dirname(folder)
    return None


def inside(folder: str, container: str) -> bool:
    return folder == container or folder.startswith(container + "/")


def allowed_by(rules: Rules, source: str, target: str) -> bool:
    """Whether files of `source` may include files of `target`: its own folder, what its line
    names and what the lines of the folders above it name."""
    if target == source:
        return True
    folder = source
    while folder:
        rule = rules.folders.get(folder)
        if rule and any(inside(target, entry) for entry in rule.allowed):
            return True
        folder = os.path.dirname(folder)
    return False


def resolve(root: Path, rules: Rules, including: str, name: str, quoted: bool) -> str | None:
    """The tree file an include names, relative to the root, or None for a library header."""
    candidates = []
    if quoted:
        candidates.append(os.path.dirname(including))
    candidates.extend(rules.roots)
    for base in candidates:
        relative = os.path.normpath(os.path.join(base, name))
        if relative.startswith(".."):
            continue
        if (root / relative).is_file():
            return relative.replace(os.sep, "/")
    return None


@dataclass
class Include:
    file: str
    line: int
    text: str
    target_file: str | None
    target_folder: str | None


def source_files(root: Path, rules: Rules):
    for top in rules.scan:
        base = root / top
        if not base.is_dir():
            continue
        for directory, subdirs, files in os.walk(base):
            subdirs.sort()
            for name in sorted(files):
                if Path(name).suffix in SOURCE_SUFFIXES:
                    yield (Path(directory) / name).relative_to(root).as_posix()


def read_includes(root: Path, rules: Rules, relative: str):
    try:
        text = (root / relative).read_text(encoding="utf-8", errors="replace")
    except OSError as error:
        raise RulesError(f"{relative}: cannot be read: {error}") from error
    for number, line in enumerate(text.splitlines(), start=1):
        match = INCLUDE_LINE.match(line)
        if not match:
            continue
        bracket, name = match.groups()
        shown = f'"{name}"' if bracket == '"' else f"<{name}>"
        target = resolve(root, rules, relative, name, bracket == '"')
        yield Include(relative, number, shown, target, owner(rules, target) if target else None)


def library_fault(rules: Rules, source: str, include: Include) -> str | None:
    name = include.text[1:-1]
    for library in rules.libraries:
        if any(fnmatch.fnmatchcase(name, pattern) for pattern in library.patterns):
            if any(inside(source, folder) for folder in library.folders):
                return None
            return (f"{include.file}:{include.line}: #include {include.text}: "
                    f"{source} may not use this library; rule {rules.path}:{library.line}: {library.text}")
    return None


def folder_fault(rules: Rules, source: str, include: Include) -> str | None:
    target = include.target_folder
    if target is None:
        return (f"{include.file}:{include.line}: #include {include.text}: {include.target_file} "
                f"lies in no folder with a rule in {rules.path}")
    if allowed_by(rules, source, target):
        return None
    rule = rules.folders[source]
    return (f"{include.file}:{include.line}: #include {include.text}: {source} may not include {target}; "
            f"rule {rules.path}:{rule.line}: {rule.text}")


def strongly_connected(graph: dict[str, set[str]]) -> list[list[str]]:
    """Groups of two or more folders that reach each other (Tarjan's algorithm)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(node: str) -> None:
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(max(1000, 4 * len(graph) + 100))
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def ring_through(graph: dict[str, set[str]], group: list[str]) -> list[str]:
    """One closed path through the group, from its first folder back to it."""
    members, start = set(group), group[0]
    paths, seen = {start: [start]}, {start}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph.get(node, ())):
            if nxt == start:
                return paths[node] + [start]
            if nxt in members and nxt not in seen:
                seen.add(nxt)
                paths[nxt] = paths[node] + [nxt]
                queue.append(nxt)
    return group + [start]


def cycle_faults(rules: Rules, graph: dict[str, set[str]], examples: dict, what: str):
    faults, notes = [], []
    for group in strongly_connected(graph):
        ring = ring_through(graph, group)
        steps = []
        for a, b in zip(ring, ring[1:]):
            example = examples.get((a, b))
            steps.append(f"{a} -> {b}" + (f" ({example})" if example else ""))
        message = f"folders in a cycle ({what}): {' '.join(group)}; for one: " + "; ".join(steps)
        tolerated = next((line for folders, line in rules.tolerated_cycles if set(group) <= folders), None)
        if tolerated is not None:
            notes.append(f"note: tolerated by {rules.path}:{tolerated}: {message}")
        else:
            faults.append(message)
    return faults, notes


def check(root: Path, rules_path: Path) -> tuple[list[str], list[str]]:
    """The faults and the notes of the tree under root."""
    rules = read_rules(rules_path)
    faults: list[str] = []
    include_graph: dict[str, set[str]] = {}
    examples: dict[tuple[str, str], str] = {}
    for relative in source_files(root, rules):
        source = owner(rules, relative)
        if source is None:
            faults.append(f"{relative}: its folder has no rule in {rules.path}; add a line for it")
            continue
        for include in read_includes(root, rules, relative):
            if include.target_file is None:
                fault = library_fault(rules, source, include)
            else:
                fault = folder_fault(rules, source, include)
                target = include.target_folder
                if target is not None and target != source:
                    include_graph.setdefault(source, set()).add(target)
                    examples.setdefault((source, target), f"{include.file}:{include.line}")
            if fault:
                faults.append(fault)

    cycles, notes = cycle_faults(rules, include_graph, examples, "by their includes")
    faults.extend(cycles)

    rule_graph = {
        folder: {other for other in rules.folders if other != folder and allowed_by(rules, folder, other)}
        for folder in rules.folders
    }
    cycles, rule_notes = cycle_faults(rules, rule_graph, {}, "the rules allow it")
    faults.extend(cycles)
    notes.extend(rule_notes)
    return faults, notes


def main(argv: list[str]) -> int:
    here = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=here, help="the tree to check (default: this checkout)")
    parser.add_argument("--rules", type=Path, help="the rules file (default: ROOT/cmake/LayerRules.txt)")
    args = parser.parse_args(argv)
    rules_path = args.rules or args.root / "cmake" / "LayerRules.txt"
    if rules_path.resolve().is_relative_to(args.root.resolve()):
        rules_path = rules_path.resolve().relative_to(args.root.resolve())
        os.chdir(args.root)
        args.root = Path(".")
    try:
        faults, notes = check(args.root, rules_path)
    except (OSError, RulesError) as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    for note in notes:
        print(note)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) or cycle(s) against {rules_path}", file=sys.stderr)
        return 1
    print(f"check_layers: every include follows {rules_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

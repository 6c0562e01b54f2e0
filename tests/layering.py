#!/usr/bin/env python3
"""The layering docs/architecture.md draws, checked on the whole build of a tree.

    tests/layering.py TREE

Reads the drawing (the parts, each on its line, and which way they depend),
the tree's target graph (TREE/layering.json, written by tests/layering.cmake
as the tree is generated: each target's sources, headers, links and include
folders) and every #include of every source the tree compiles, followed
through the headers, in any column. Each include must resolve in the
include folders its target is compiled with; a header of the source tree
must be in a target's file set, public where another target includes it,
and that target must link it; and the including part may use the included
one, as the drawing says. In the tree that builds the tests natively, also
every script and CMake file of the source: a path it names of another part,
or a native program it runs (native::NAME), must be one its part may use.
Each break is a line naming the file, the line and the rule; the
status is 1 when there is one, 2 when the inputs cannot be read.
"""
import json
import os
import re
import subprocess
import sys

DOC = 'docs/architecture.md'


class Drawing:
    """The parts of the drawing, a line each, with what each may use.

    A line's parts (comma-separated paths: its files together one part, a
    folder "X/" with all below it, or "X/*/", each folder in X a part of its
    own) may use the parts of every line above drawn further left, and no
    other part of their own line. A note in parentheses of the form "only A and B of P" lets the line
    use just those files of the part P. A path belongs to the most specific
    part that names it; what no part names is the top of the source (its
    build files and doors), which may use every part and which every part
    may read.
    """

    def __init__(self, text):
        self.lines = []  # (depth, [part patterns], {part: allowed files})
        block = self._block(text)
        for raw in block:
            m = re.match(r'^( *)(?:<- +)?([^(]*?)\s*(?:\((.*)\))?\s*$', raw)
            depth = len(m.group(1)) + (3 if '<-' in raw else 0)
            names = [n.strip() for n in m.group(2).split(',') if n.strip()]
            only = {}
            note = m.group(3) or ''
            o = re.search(r'only ([\w./]+(?:(?:,| and) [\w./]+)*) of ([\w./]+)', note)
            if o:
                files = re.split(r',\s*|\s+and\s+', o.group(1))
                only[o.group(2)] = set(files)
            self.lines.append((depth, names, only))
        self.patterns = [(i, n) for i, (_, names, _) in enumerate(self.lines) for n in names]
        # The files of a line are one part, named by them all.
        self.files = {n: ', '.join(f for f in names if not f.endswith('/'))
                      for _, names, _ in self.lines for n in names if not n.endswith('/')}

    @staticmethod
    def _block(text):
        lines = text.split('\n')
        start = next((i for i, l in enumerate(lines) if l.startswith('    ') and i + 1 < len(lines)
                      and '<- ' in lines[i + 1]), None)
        if start is None:
            raise ValueError(f'{DOC} has no drawing of the parts (an indented block of "<-" lines)')
        block = []
        for l in lines[start:]:
            if not l.startswith('    '):
                break
            block.append(l[4:])
        return block

    def part(self, path):
        """The part a path of the source (relative, folders ending in /) is in: (line, name), or None."""
        best, score = None, -1
        for line, pattern in self.patterns:
            if pattern.endswith('/*/'):
                top = pattern[:-2]
                rest = path[len(top):]
                if path.startswith(top) and '/' in rest and len(top) + 1 > score:
                    best, score = (line, top + rest.split('/')[0] + '/'), len(top) + 1
            elif pattern.endswith('/'):
                if path.startswith(pattern) and len(pattern) > score:
                    best, score = (line, pattern), len(pattern)
            elif path == pattern and len(pattern) + 1000 > score:
                best, score = (line, self.files[pattern]), len(pattern) + 1000
        return best

    def why_not(self, from_path, to_path):
        """None when the part of from_path may use to_path, else the rule broken."""
        a, b = self.part(from_path), self.part(to_path)
        if a is None or b is None or a[1] == b[1]:
            return None
        (line_a, name_a), (line_b, name_b) = a, b
        depth_a, _, only = self.lines[line_a]
        depth_b = self.lines[line_b][0]
        if not (line_b < line_a and depth_b < depth_a):
            return f'{name_a} may not use {name_b}'
        for part, files in only.items():
            if self.part(part) == b and to_path[len(name_b):] not in files and to_path not in files:
                return f'{name_a} may use only {", ".join(sorted(files))} of {name_b}'
        return None


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CONDITION = re.compile(r'^\s*#\s*(if|ifdef|ifndef)\b')
END = re.compile(r'^\s*#\s*endif\b')


def includes(path):
    """(line, name, angled, conditional) of each #include of a file."""
    found, depth = [], 0
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            if CONDITION.match(line):
                depth += 1
            elif END.match(line):
                depth -= 1
            m = INCLUDE.match(line)
            if m:
                found.append((number, m.group(2), m.group(1) == '<', depth > 0))
    return found


class Check:
    def __init__(self, tree):
        with open(os.path.join(tree, 'layering.json')) as f:
            graph = json.load(f)
        self.source = graph['source']
        self.binary = graph['binary']
        self.implicit = graph['implicit_includes']
        self.targets = graph['targets']
        with open(os.path.join(self.source, DOC)) as f:
            self.drawing = Drawing(f.read())
        self.broken = []
        self.checked = 0
        self.skipped = []
        self.owner = {}  # header -> (target, public)
        for name, t in self.targets.items():
            for h in t['private_headers']:
                self.owner[os.path.normpath(h)] = (name, False)
            for h in t['public_headers']:
                self.owner[os.path.normpath(h)] = (name, True)
            for s in t['sources']:
                if s.endswith('.h'):
                    self.owner.setdefault(os.path.normpath(s), (name, False))

    def rel(self, path):
        return os.path.relpath(path, self.source)

    def inside(self, path):
        return path.startswith(self.source + os.sep) and not path.startswith(self.binary + os.sep)

    def fail(self, where, why):
        self.broken.append(f'layering: {where}: {why} ({DOC})')

    def links(self, target):
        """Every target a target links, directly or through those."""
        seen, stack = set(), [target]
        while stack:
            t = self.targets.get(stack.pop())
            if not t:
                continue
            for name in t['links'] + t.get('interface_links', []):
                name = re.sub(r'^\$<LINK_ONLY:(.*)>$', r'\1', name)
                if name in self.targets and name not in seen:
                    seen.add(name)
                    stack.append(name)
        return seen

    def resolve(self, name, angled, from_file, folders):
        candidates = ([] if angled else [os.path.dirname(from_file)]) + folders + self.implicit
        for folder in candidates:
            path = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(path):
                return path
        return None

    def compiled(self):
        """Every translation unit of the tree's targets: (target, source)."""
        for name, t in self.targets.items():
            for s in t['sources']:
                if s.endswith(('.cpp', '.c', '.cc')) and os.path.isfile(s):
                    yield name, os.path.normpath(s)

    def check_includes(self):
        for target, unit in self.compiled():
            folders = [os.path.normpath(f) for f in self.targets[target]['includes']]
            closure = self.links(target)
            done, stack = set(), [(unit, target)]
            while stack:
                path, holder = stack.pop()
                if path in done:
                    continue
                done.add(path)
                for number, name, angled, conditional in includes(path):
                    where = f'{self.rel(path)}:{number}'
                    found = self.resolve(name, angled, path, folders)
                    if not found:
                        if conditional:
                            self.skipped.append(f'{where} ({name}, under a condition this tree does not take)')
                        else:
                            self.fail(where, f'#include {name}: no include folder of {target} holds it')
                        continue
                    self.checked += 1
                    if not self.inside(found):
                        continue
                    owner = self.owner.get(found)
                    if owner is None:
                        self.fail(where, f'includes {self.rel(found)}, which is in no target\'s file set')
                        continue
                    o, public = owner
                    if o != holder and o != target:
                        if o not in closure and o not in self.links(holder):
                            self.fail(where, f'includes {self.rel(found)} of {o}, which {holder} does not link')
                        elif not public:
                            self.fail(where, f'includes {self.rel(found)}, a private header of {o}')
                    why = self.drawing.why_not(self.rel(path), self.rel(found))
                    if why:
                        self.fail(where, f'includes {self.rel(found)}: {why}')
                    stack.append((found, o))

    def tracked(self):
        out = subprocess.run(['git', '-C', self.source, 'ls-files', '-co', '--exclude-standard'],
                             capture_output=True, text=True)
        if out.returncode != 0:
            raise ValueError(f'git ls-files in {self.source}: {out.stderr.strip()}')
        return [f for f in out.stdout.split('\n') if f and os.path.isfile(os.path.join(self.source, f))]

    PATH = re.compile(r'(?<![\w.$-])((?:\.\./)+[\w.-]+(?:/[\w.-]+)*|'
                      r'(?:runtime|text|scenes|platforms|tools|tests|bench|fuzz|packaging)/[\w.-]+(?:/[\w.-]+)*)')
    NATIVE = re.compile(r'native::(\w+)')
    SUBDIRECTORY = re.compile(r'add_subdirectory\(\s*([\w./${}-]+)')

    def script(self, name):
        base = os.path.basename(name)
        return (name.endswith(('.sh', '.cmake', '.mjs', '.js', '.py')) or base == 'CMakeLists.txt'
                or name in ('platforms/linux/gcc', 'platforms/linux/g++'))

    def check_scripts(self, files):
        comment = re.compile(r'^\s*(#|//)')
        for name in files:
            if not self.script(name):
                continue
            here = os.path.dirname(name)
            with open(os.path.join(self.source, name), encoding='utf-8', errors='replace') as f:
                lines = f.read().split('\n')
            for number, line in enumerate(lines, 1):
                if comment.match(line):
                    continue
                named = set()
                children = {os.path.normpath(os.path.join(here, m.group(1))) for m in self.SUBDIRECTORY.finditer(line)}
                for m in self.PATH.finditer(line):
                    ref = m.group(1)
                    path = os.path.normpath(os.path.join(here, ref)) if ref.startswith('..') else ref
                    # A CMake file lays out its own folder's subfolders.
                    if path in children or (os.path.basename(name) == 'CMakeLists.txt' and here
                                            and path.startswith(here + '/')):
                        continue
                    full = os.path.join(self.source, path)
                    if os.path.isdir(full):
                        named.add(path + '/')
                    elif os.path.isfile(full):
                        named.add(path)
                    elif os.path.isdir(os.path.dirname(full)) and os.path.dirname(path):
                        # Not in the source: what a tree builds in that folder.
                        named.add(os.path.dirname(path) + '/')
                for m in self.NATIVE.finditer(line):
                    t = self.targets.get(m.group(1))
                    if t:
                        named.add(self.rel(t['folder']) + '/' + m.group(1))
                for path in sorted(named):
                    self.checked += 1
                    why = self.drawing.why_not(name, path)
                    if why:
                        self.fail(f'{name}:{number}', f'names {path}: {why}')


def main():
    if len(sys.argv) != 2:
        print('usage: tests/layering.py TREE', file=sys.stderr)
        return 2
    try:
        check = Check(sys.argv[1])
        check.check_includes()
        if 'test_harness' in check.targets:
            check.check_scripts(check.tracked())
    except (OSError, ValueError, KeyError) as e:
        print(f'layering: {e}', file=sys.stderr)
        return 2
    for line in check.broken:
        print(line, file=sys.stderr)
    if check.checked == 0:
        print('layering: nothing was checked', file=sys.stderr)
        return 1
    if check.broken:
        return 1
    print(f'layering: {check.checked} includes and references follow the drawing; '
          f'{len(check.skipped)} conditional includes are other trees\'')
    return 0


if __name__ == '__main__':
    sys.exit(main())

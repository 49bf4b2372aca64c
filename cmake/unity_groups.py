#!/usr/bin/env python3
"""Sorts the sources of one target into unity groups.

    unity_groups.py <batch size> <source>...

Prints one group number per source, in the order given. A group holds at most <batch
size> sources that open the same namespaces (`using namespace`), so that no source sees
names through a directive of another, and no two of them declare the same name at
namespace scope: each file's own helpers, in an anonymous namespace, would clash or, for
functions, overload each other, and a call in one file could quietly pick the other
file's.
"""

import re
import sys

RAW_STRING = re.compile(r'R"([^(\s]*)\(')
FIRST_CALL = re.compile(r'\b(\w+)\s*\(')
TYPE_NAME = re.compile(r'\b(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)')
ALIAS_NAME = re.compile(r'^using\s+(\w+)\s*=')
LAST_NAME = re.compile(r'(\w+)\s*(?:\[[^\]]*\]\s*)*$')
NAMESPACE_HEAD = re.compile(r'(\bnamespace\b[\w:\s]*|\bextern\s*"C"\s*)$')
USING_NAMESPACE = re.compile(r'\busing\s+namespace\s+([\w:]+)\s*;')
NOT_DECLARATIONS = ('typedef', 'static_assert', 'return', 'friend', 'namespace', 'extern "C"')


def code_only(text):
    """The text with comments, string and character literals and preprocessor lines
    blanked, so braces and parentheses are only the code's."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n:
                    i += 1
                i += 1
            continue
        if c == '/' and text.startswith('//', i):
            while i < n and text[i] != '\n':
                i += 1
            continue
        if c == '/' and text.startswith('/*', i):
            end = text.find('*/', i + 2)
            i = n if end < 0 else end + 2
            out.append(' ')
            continue
        raw = RAW_STRING.match(text, i) if c == 'R' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')) else None
        if raw:
            end = text.find(')' + raw.group(1) + '"', raw.end())
            i = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""')
            continue
        if c in '"\'' and not (c == '\'' and i > 0 and text[i - 1].isalnum()):  # 1'000'000
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            out.append('""')
            continue
        if c == '\n':
            line_start = True
        elif not c.isspace():
            line_start = False
        out.append(c)
        i += 1
    return ''.join(out)


def declared_name(statement):
    """The name a namespace-scope statement (the text before its `{` or `;`) declares:
    a function, a type, an alias or a variable; none for anything else."""
    head = ' '.join(statement.split())
    if not head or head.startswith(NOT_DECLARATIONS) or 'operator' in head:
        return None
    if head.startswith('template'):
        head = re.sub(r'^template\s*<[^{;]*?>\s*(?=[A-Za-z_])', '', head)
    alias = ALIAS_NAME.match(head)
    if alias:
        return alias.group(1)
    if head.startswith('using'):
        return None  # a using-declaration or directive
    kind = TYPE_NAME.match(head)
    if kind and '(' not in head[:kind.start()]:
        return kind.group(1)
    call = FIRST_CALL.search(head)
    equals = head.find('=')
    if call and (equals < 0 or call.start() < equals):
        name = call.group(1)
        if name[0].isupper() and name.upper() == name:
            return None  # a macro: TEST, TEST_F, INSTANTIATE_TEST_SUITE_P
        return name
    variable = LAST_NAME.search(head[:equals] if equals >= 0 else head)
    return variable.group(1) if variable else None


def namespace_names(text):
    names = set()
    code = code_only(text)
    blocks = []  # True for a namespace's braces, False for any other
    statement = []
    for c in code:
        at_namespace_scope = all(blocks)
        if c == '{':
            head = ''.join(statement)
            is_namespace = at_namespace_scope and bool(NAMESPACE_HEAD.search(head.strip()))
            if at_namespace_scope and not is_namespace:
                name = declared_name(head)
                if name:
                    names.add(name)
            blocks.append(is_namespace)
            statement = []
        elif c == '}':
            if blocks:
                blocks.pop()
            statement = []
        elif c == ';':
            if at_namespace_scope:
                name = declared_name(''.join(statement))
                if name:
                    names.add(name)
            statement = []
        elif at_namespace_scope:
            statement.append(c)
    return names


def main():
    batch = int(sys.argv[1])
    groups = []  # [opened namespaces, declared names, size]
    for path in sys.argv[2:]:
        with open(path, encoding='utf-8') as f:
            text = f.read()
        opened = frozenset(USING_NAMESPACE.findall(code_only(text)))
        names = namespace_names(text)
        for index, (namespaces, taken, size) in enumerate(groups):
            if namespaces == opened and size < batch and not (taken & names):
                taken |= names
                groups[index][2] += 1
                break
        else:
            index = len(groups)
            groups.append([opened, set(names), 1])
        print(index)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Makes everything that the table of messages (run/messages.txt) holds.

    make_messages.py code TABLE DIR     writes DIR/message_names.h (the declarations)
                                        and DIR/message_table.cpp (each text's code page
                                        932 bytes, UTF-8 and English, and the catalogue)
    make_messages.py docs --update ROOT rewrites the message rows of ROOT's README.md and
                                        manual pages from ROOT/run/messages.txt
    make_messages.py docs --check ROOT  the same, but only compares, and names each line
                                        that differs (exit status 1)
    make_messages.py check TABLE        reads TABLE and reports what is wrong with it

Every command refuses a table with a fault (a message without its Japanese or its
English text, a text that code page 932 cannot hold, ...): it names each fault and
exits with status 1, so that the build stops there.
"""
import difflib
import os
import re
import sys

FIELDS = ("manual", "args", "ja", "en", "shown", "shown-en", "do")
MANUALS = ("vormex2.1", "vormex2-pack.1", "both")
NAME = re.compile(r"^(MSG|ERRTEXT)_[A-Z0-9_]+$")
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", "s": " "}


class TableError(Exception):
    pass


def unescape(value, where, faults):
    out = []
    at = 0
    while at < len(value):
        c = value[at]
        if c == "\\":
            code = value[at + 1 : at + 2]
            if code not in ESCAPES:
                faults.append(f"{where}: unknown escape \\{code}")
                code = "\\"
            out.append(ESCAPES[code])
            at += 2
        else:
            out.append(c)
            at += 1
    return "".join(out)


def read_table(path):
    """The messages in the table's order, each a dict of its fields."""
    faults = []
    messages = []
    current = None
    with open(path, encoding="utf-8") as table:
        lines = table.read().split("\n")
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        if not line.strip() or line.startswith("#"):
            continue
        if not line[0].isspace():
            name = line.strip()
            if not NAME.match(name):
                faults.append(f"{where}: {name!r} is no message name (MSG_... or ERRTEXT_...)")
            if any(m["name"] == name for m in messages):
                faults.append(f"{where}: {name} is in the table twice")
            current = {"name": name, "line": number}
            messages.append(current)
            continue
        if current is None:
            faults.append(f"{where}: a field before the first message's name")
            continue
        if line != line.rstrip():
            faults.append(f"{where}: blanks at the end of the line (write a last blank as \\s)")
        key, _, value = line.strip().partition(" ")
        value = value.strip()
        if key not in FIELDS:
            faults.append(f"{where}: unknown field {key!r}")
            continue
        # A field given again goes on: a text where the last line stopped, the other
        # fields after a blank.
        if key in ("ja", "en"):
            current[key] = current.get(key, "") + unescape(value, where, faults)
        else:
            current[key] = f"{current[key]} {value}" if key in current else value
    for m in messages:
        check_message(path, m, faults)
    for m in messages:
        if "do" in m:
            m["do"] = with_messages(m["do"], messages, f"{path}:{m['line']}: {m['name']}", faults)
    if faults:
        raise TableError("\n".join(faults))
    return messages


def arguments(text):
    return text.count("%s")


def shown(m, language):
    """What the documentation shows for each argument ("X", "N", ...)."""
    value = m.get("shown-en" if language == "en" and "shown-en" in m else "shown", "")
    return [part.strip() for part in value.split(",")] if value else []


def check_message(path, m, faults):
    where = f"{path}:{m['line']}: {m['name']}"
    for key, language in (("ja", "Japanese"), ("en", "English")):
        if key not in m:
            faults.append(f"{where} lacks its {language} text ({key})")
    if "ja" not in m or "en" not in m:
        return
    if (m["ja"] == "") != (m["en"] == ""):
        faults.append(f"{where}: one text is empty and the other is not")
    try:
        m["cp932"] = m["ja"].encode("cp932")
    except UnicodeEncodeError as error:
        faults.append(f"{where}: code page 932 has no {m['ja'][error.start]!r} (U+{ord(m['ja'][error.start]):04X})")
    if not m["en"].isascii():
        faults.append(f"{where}: the English text is not ASCII")
    if arguments(m["ja"]) != arguments(m["en"]):
        faults.append(f"{where}: the two texts take different numbers of arguments")
    if "manual" in m:
        if m["manual"] not in MANUALS:
            faults.append(f"{where}: manual is one of {', '.join(MANUALS)}, not {m['manual']!r}")
        if not m.get("do"):
            faults.append(f"{where}: a message in the manuals says what to do about it (do)")
        for language in ("ja", "en"):
            if len(shown(m, language)) != arguments(m[language]):
                faults.append(f"{where}: shown names {len(shown(m, language))} arguments, the {language} text takes "
                              f"{arguments(m[language])}")
    for key in ("do", "shown", "shown-en"):
        if "|" in m.get(key, ""):
            faults.append(f"{where}: no '|' in {key} (it ends a cell of the README's tables)")


def with_messages(text, messages, where, faults):
    """A do text with each {MSG_...} in it replaced by that message's two texts, as
    "Japanese / English"."""

    def texts(match):
        other = next((m for m in messages if m["name"] == match.group(1)), None)
        if other is None or "ja" not in other or "en" not in other:
            faults.append(f"{where}: do names {match.group(1)}, which is no message with both texts")
            return match.group(0)
        return f"{other['ja']} / {other['en']}"

    return re.sub(r"\{((?:MSG|ERRTEXT)_[A-Z0-9_]+)\}", texts, text)


# The code: the texts as C++ string literals.


def c_literal(data):
    """A C++ literal of bytes: ASCII as it is, every other byte as three octal digits."""
    out = ['"']
    for byte in data:
        c = chr(byte)
        if c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= byte < 0x7F:
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


def utf8_literal(text):
    """A C++ literal of UTF-8 text, its characters as they are."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


MADE_FROM = "Made from run/messages.txt by run/make_messages.py: edit the table, not this file."


def write_if_changed(path, text):
    # An unchanged file keeps its time, so that what includes it is not built again.
    if os.path.exists(path):
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    with open(path, "w", encoding="utf-8", newline="\n") as new:
        new.write(text)


def write_code(messages, folder):
    os.makedirs(folder, exist_ok=True)
    names = [f"// {MADE_FROM}", "// The messages, declared where run/messages.h defines Message.", "#pragma once", ""]
    for m in messages:
        note = f"  // {m['args']}" if m.get("args") else ""
        names.append(f"extern const Message {m['name']};{note}")
    write_if_changed(os.path.join(folder, "message_names.h"), "\n".join(names) + "\n")

    table = [f"// {MADE_FROM}", '#include "run/messages.h"', ""]
    for m in messages:
        table.append(f"const Message {m['name']}{{")
        table.append(f"    {c_literal(m['cp932'])},")
        table.append(f"    {utf8_literal(m['ja'])},")
        table.append(f"    {utf8_literal(m['en'])}}};")
    table.append("")
    table.append("const Message* const MESSAGE_CATALOGUE[] = {")
    table.extend(f"    &{m['name']}," for m in messages)
    table.append("};")
    table.append("const size_t MESSAGE_CATALOGUE_SIZE = sizeof MESSAGE_CATALOGUE / sizeof MESSAGE_CATALOGUE[0];")
    write_if_changed(os.path.join(folder, "message_table.cpp"), "\n".join(table) + "\n")


# The documentation: the README's two tables and each manual page's list.


def as_shown(m, language):
    """The text as the documentation shows it: its arguments named, the line ends that
    frame it dropped."""
    parts = m[language].strip("\n").split("%s")
    names = shown(m, language)
    return "".join(part + (names[i] if i < len(names) else "") for i, part in enumerate(parts))


def listed_in(messages, manual):
    return [m for m in messages if m.get("manual") in (manual, "both")]


def readme_rows(messages, manual):
    rows = ["| Japanese | English | What to do |", "|---|---|---|"]
    for m in messages:
        in_table = m.get("manual") == manual or (manual == "vormex2.1" and m.get("manual") == "both")
        if in_table:
            rows.append(f"| {as_shown(m, 'ja')} | {as_shown(m, 'en')} | {m['do']} |")
    return rows


def roff(text):
    return text.replace("\\", "\\e").replace("-", "\\-")


def roff_line(text):
    # A line that begins with a dot or a quote would be read as a request.
    return "\\&" + text if text.startswith((".", "'")) else text


def roff_do(text):
    # `word` is a literal word, set in bold as the manual pages set commands.
    pieces = text.split("`")
    return roff_line("".join(roff(piece) if i % 2 == 0 else f"\\fB{roff(piece)}\\fR" for i, piece in enumerate(pieces)))


def manual_rows(messages, manual):
    rows = []
    for m in listed_in(messages, manual):
        english = roff(as_shown(m, "en")).replace('"', "\\(dq")
        rows += [".TP", f'.I "{english}"', roff_line(roff(as_shown(m, "ja"))), ".br", roff_do(m["do"])]
    return rows


# Each generated part lies between two marker lines of its file.
def doc_parts(messages):
    readme_begin = "<!-- messages of {}: made from run/messages.txt by make messages-docs -->"
    readme_end = "<!-- end of the messages -->"
    man_begin = '.\\" The messages: made from run/messages.txt by make messages-docs.'
    man_end = '.\\" End of the messages.'
    return [
        ("README.md", readme_begin.format("vormex2"), readme_end, readme_rows(messages, "vormex2.1")),
        ("README.md", readme_begin.format("vormex2-pack"), readme_end, readme_rows(messages, "vormex2-pack.1")),
        ("docs/vormex2.1", man_begin, man_end, manual_rows(messages, "vormex2.1")),
        ("docs/vormex2-pack.1", man_begin, man_end, manual_rows(messages, "vormex2-pack.1")),
    ]


def docs(messages, root, update):
    texts = {}
    faults = []
    for name, begin, end, rows in doc_parts(messages):
        if name not in texts:
            with open(os.path.join(root, name), encoding="utf-8") as doc:
                texts[name] = doc.read().split("\n")
        lines = texts[name]
        if begin not in lines:
            faults.append(f"{name}: no line {begin!r}")
            continue
        first = lines.index(begin) + 1
        if end not in lines[first:]:
            faults.append(f"{name}: no line {end!r} after {begin!r}")
            continue
        last = lines.index(end, first)
        if lines[first:last] != rows:
            if update:
                lines[first:last] = rows
            else:
                # Each line that differs, by its line number in the file as it is.
                matcher = difflib.SequenceMatcher(a=lines[first:last], b=rows, autojunk=False)
                for tag, a1, a2, b1, b2 in matcher.get_opcodes():
                    if tag == "equal":
                        continue
                    for at in range(a1, a2):
                        faults.append(f"{name}:{first + at + 1}: is    {lines[first + at]}")
                    for at in range(b1, b2):
                        faults.append(f"{name}:{first + a1 + 1}: table {rows[at]}")
    if update:
        for name, lines in texts.items():
            write_if_changed(os.path.join(root, name), "\n".join(lines))
    if faults:
        faults.append("the documentation's messages differ from run/messages.txt: run make messages-docs")
        raise TableError("\n".join(faults))


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "code":
            write_code(read_table(argv[2]), argv[3])
        elif len(argv) == 4 and argv[1] == "docs" and argv[2] in ("--update", "--check"):
            docs(read_table(os.path.join(argv[3], "run", "messages.txt")), argv[3], argv[2] == "--update")
        elif len(argv) == 3 and argv[1] == "check":
            read_table(argv[2])
        else:
            sys.stderr.write(__doc__)
            return 2
    except TableError as error:
        sys.stderr.write(f"{error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

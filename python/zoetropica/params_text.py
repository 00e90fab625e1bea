"""The text form of world parameters (a run's "params.txt")."""

import os
import re

import numpy as np

from .errors import FormatError
from .records import WORLD_PARAMS

_ESCAPE = re.compile(rb'\\(?:([\\"])|x([0-9A-Fa-f]{2}))')
_QUOTED_BODY = re.compile(rb'(?:[^\\"]|\\[\\"]|\\x[0-9A-Fa-f]{2})*')


def _unquote(written):
    """A value as written: a double-quoted string (\\" \\\\ \\xHH inside) or the
    text as it stands."""
    if not written.startswith(b'"'):
        return written
    if len(written) < 2 or not written.endswith(b'"'):
        raise ValueError("a quote that does not close")
    body = written[1:-1]
    if not _QUOTED_BODY.fullmatch(body):
        raise ValueError("a quoted value with an unknown escape or a bare quote")
    return _ESCAPE.sub(lambda m: m.group(1) or bytes([int(m.group(2), 16)]), body)


def _strip_comment(line):
    """The line up to a '#' that stands outside quotes."""
    quoted = False
    i = 0
    while i < len(line):
        c = line[i:i + 1]
        if quoted and c == b"\\":
            i += 1
        elif c == b'"':
            quoted = not quoted
        elif c == b"#" and not quoted:
            return line[:i]
        i += 1
    return line


def _typed(name, value):
    kind = WORLD_PARAMS.fields[name][0] if name in WORLD_PARAMS.names else None
    if kind is None or kind.kind == "S":
        return os.fsdecode(value)
    if kind.kind == "f":
        # The stored 32-bit value, as the world file's header gives it.
        return float(np.float32(value.decode()))
    return int(value)


def parse_params_text(text, source="params"):
    """``NAME = VALUE`` lines as a dict, each parameter by its record name
    with the type it has in the world file's header (int, float of the
    32-bit value, or str). Blank lines and ``#`` comments are skipped; names
    keep their spelling; a name the record lacks keeps its text.

    >>> parse_params_text("WorldSizeX = 800  # wide\\nPondName = \\"Lake #2\\"\\n")
    {'WorldSizeX': 800, 'PondName': 'Lake #2'}
    """
    if isinstance(text, str):
        text = os.fsencode(text)
    by_lower_name = {name.lower(): name for name in WORLD_PARAMS.names}
    params = {}
    for number, line in enumerate(text.split(b"\n"), start=1):
        line = _strip_comment(line).strip()
        if not line:
            continue
        name, equals, value = line.partition(b"=")
        name = os.fsdecode(name.strip())
        if not equals or not name:
            raise FormatError(f"{source}:{number}: expected NAME = VALUE, not '{os.fsdecode(line)}'")
        name = by_lower_name.get(name.lower(), name)
        try:
            params[name] = _typed(name, _unquote(value.strip()))
        except ValueError as error:
            raise FormatError(f"{source}:{number}: {name}: {error}") from None
    return params


def read_params(path):
    """Reads a parameter text file; see parse_params_text."""
    with open(path, "rb") as file:
        return parse_params_text(file.read(), os.fspath(path))

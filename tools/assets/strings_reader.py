"""The game's strings-file line reader, in Python, for the generator and the resource check.

It reads a file exactly as the game's LocalizedString does: the last byte is dropped,
lines holding "//" or "/*" are skipped, the character before "=" is dropped, both parts are
trimmed of blanks and tabs, the key loses its quotes, the text its leading quotes, trailing
semicolons and trailing quotes, backslash-n becomes a line break, and the first entry of a
key wins.
"""


def read_strings(data, errors="strict"):
    """key -> text as the game sees it; errors is passed to the UTF-8 decoder."""
    text = data[:-1]
    cache = {}
    for line in text.split(b"\n"):
        if b"/*" in line or b"//" in line:
            continue
        eq = line.find(b"=")
        if eq < 0:
            continue
        key = line[:max(eq - 1, 0)].strip(b" \t").strip(b'"')
        value = line[eq + 1:].strip(b" \t").lstrip(b'"').rstrip(b";").rstrip(b'"')
        value = value.replace(b"\\n", b"\n")
        cache.setdefault(key.decode("utf-8", errors), value.decode("utf-8", errors))
    return cache

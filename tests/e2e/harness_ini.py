"""INI files read and written as the profile API does."""

import re
from pathlib import Path



def _decode_ini(data):
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le", errors="replace"), "utf-16"
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", errors="replace"), "utf-8-sig"
    # Without a mark the profile API reads the ANSI code page, 1252 under Wine here.
    return data.decode("cp1252", errors="replace"), "ansi"


def _encode_ini(text, encoding):
    if encoding == "utf-16":
        return b"\xff\xfe" + text.encode("utf-16-le")
    if encoding == "utf-8-sig":
        return b"\xef\xbb\xbf" + text.encode("utf-8")
    return text.encode("cp1252", errors="replace")


_SECTION = re.compile(r"^\s*\[([^\]]*)\]")


def read_ini(path):
    """{section: {key: value}} with lower-cased names, as the profile API reads:
    names compare without case, the first of two equal keys wins, and matching
    quotes round a value are dropped. A missing file reads as {}."""
    path = Path(path)
    if not path.exists():
        return {}
    text, _ = _decode_ini(path.read_bytes())
    sections, current = {}, None
    for line in text.splitlines():
        match = _SECTION.match(line)
        if match:
            current = sections.setdefault(match.group(1).strip().lower(), {})
            continue
        if current is None or "=" not in line or line.lstrip().startswith(";"):
            continue
        key, value = line.split("=", 1)
        key, value = key.strip().lower(), value.strip()
        if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
            value = value[1:-1]
        current.setdefault(key, value)
    return sections


def ini_value(path, section, key, default=None):
    return read_ini(path).get(section.lower(), {}).get(key.lower(), default)


def write_ini_value(path, section, key, value):
    """Sets (or, with value None, removes) one key, keeping the file's encoding and
    everything else in it, as WritePrivateProfileString does."""
    path = Path(path)
    if path.exists():
        text, encoding = _decode_ini(path.read_bytes())
    else:
        text, encoding = "", "ansi"
    lines = text.splitlines()
    start = end = None
    for i, line in enumerate(lines):
        match = _SECTION.match(line)
        if match:
            if start is not None:
                end = i
                break
            if match.group(1).strip().lower() == section.lower():
                start = i
    if start is not None and end is None:
        end = len(lines)
    new_line = None if value is None else f"{key}={value}"
    if start is None:
        if new_line is not None:
            if lines and lines[-1].strip():
                lines.append("")
            lines += [f"[{section}]", new_line]
    else:
        for i in range(start + 1, end):
            if "=" in lines[i] and lines[i].split("=", 1)[0].strip().lower() == key.lower():
                if new_line is None:
                    del lines[i]
                else:
                    lines[i] = new_line
                break
        else:
            if new_line is not None:
                # After the section's last non-blank line.
                at = end
                while at > start + 1 and not lines[at - 1].strip():
                    at -= 1
                lines.insert(at, new_line)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(_encode_ini("\r\n".join(lines) + "\r\n", encoding))

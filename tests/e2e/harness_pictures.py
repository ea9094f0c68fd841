"""Bitmap files, the pattern window's pixels, and ImageMagick's decoders."""

import struct
import subprocess
from pathlib import Path



class Bmp:
    """A Windows bitmap file of 24 or 32 bits per pixel, read without a library."""

    def __init__(self, data):
        if data[:2] != b"BM" or len(data) < 54:
            raise ValueError("not a bitmap file")
        self.data = data
        self.offset = struct.unpack_from("<I", data, 10)[0]
        self.width, height = struct.unpack_from("<ii", data, 18)
        self.top_down = height < 0
        self.height = abs(height)
        self.bits = struct.unpack_from("<H", data, 28)[0]
        self.compression = struct.unpack_from("<I", data, 30)[0]
        if self.bits not in (24, 32) or self.compression != 0:
            raise ValueError(f"unsupported bitmap: {self.bits} bits, compression {self.compression}")
        self.step = self.bits // 8
        self.stride = (self.width * self.bits + 31) // 32 * 4
        if self.offset + self.stride * self.height > len(data):
            raise ValueError("bitmap file too short")

    def row(self, y):
        """Row y from the top, as stored: blue, green, red (and a fourth byte) per pixel."""
        stored = y if self.top_down else self.height - 1 - y
        start = self.offset + stored * self.stride
        return self.data[start:start + self.width * self.step]

    def pixel(self, x, y):
        row = self.row(y)
        b, g, r = row[x * self.step:x * self.step + 3]
        return r, g, b

    def rgb(self):
        """All pixels as red, green, blue bytes, rows from the top."""
        out = bytearray()
        for y in range(self.height):
            row = self.row(y)
            pixels = bytearray(self.width * 3)
            pixels[0::3] = row[2::self.step]
            pixels[1::3] = row[1::self.step]
            pixels[2::3] = row[0::self.step]
            out += pixels
        return bytes(out)


def read_bmp(path):
    return Bmp(Path(path).read_bytes())


def write_bmp(path, width, height, bits=24, colour=(255, 255, 255)):
    """A valid bottom-up bitmap file of one colour (red, green, blue)."""
    step = bits // 8
    stride = (width * bits + 31) // 32 * 4
    r, g, b = colour
    pixel = bytes([b, g, r, 0][:step])
    row = (pixel * width).ljust(stride, b"\0")
    image = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 3780, 3780, 0, 0)
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    Path(path).write_bytes(header + image)


def pattern_pixel(x, y):
    """The colour pattern.exe shows at (x, y): red, green, blue."""
    return x & 255, y & 255, ((x >> 8) * 16 + (y >> 8)) & 255


def pattern_mismatches(bmp, exclude=(), region=None):
    """(count, first) of the pixels of the bitmap that differ from the pattern,
    inside region (left, top, right, bottom; default all) and outside every
    rectangle of exclude; first is (x, y, found, expected) or None."""
    left, top, right, bottom = region or (0, 0, bmp.width, bmp.height)
    reds = bytes(x & 255 for x in range(bmp.width))
    blues = {}
    count, first = 0, None
    for y in range(top, bottom):
        segments = [(left, right)]
        for ex_left, ex_top, ex_right, ex_bottom in exclude:
            if ex_top <= y < ex_bottom:
                segments = [piece for a, b in segments
                            for piece in ((a, min(b, ex_left)), (max(a, ex_right), b)) if piece[0] < piece[1]]
        row = bmp.row(y)
        if (y >> 8) not in blues:
            blues[y >> 8] = bytes(((x >> 8) * 16 + (y >> 8)) & 255 for x in range(bmp.width))
        green = bytes([y & 255]) * bmp.width
        step = bmp.step
        for a, b in segments:
            if (row[a * step + 2:b * step:step] == reds[a:b] and row[a * step + 1:b * step:step] == green[a:b]
                    and row[a * step:b * step:step] == blues[y >> 8][a:b]):
                continue
            for x in range(a, b):
                found = bmp.pixel(x, y)
                if found != pattern_pixel(x, y):
                    count += 1
                    if first is None:
                        first = (x, y, found, pattern_pixel(x, y))
    return count, first


def identify(path):
    """What ImageMagick decodes: dict of format, width, height, colours (unique)."""
    result = subprocess.run(["/usr/bin/identify", "-format", "%m %w %h %k\n", str(path)],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"identify cannot decode {path}: {result.stderr.strip()}")
    fmt, width, height, colours = result.stdout.splitlines()[0].split()
    return {"format": fmt, "width": int(width), "height": int(height), "colours": int(colours)}


def decode_rgb(path):
    """The pixels ImageMagick decodes, as red, green, blue bytes, rows from the top."""
    result = subprocess.run(["/usr/bin/convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                            timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"convert cannot decode {path}: {result.stderr.decode(errors='replace')}")
    return result.stdout

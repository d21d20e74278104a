#!/usr/bin/python3
"""Renders the icon set and the page icon from master.svg.

Run after changing the master; the outputs are committed. Needs GdkPixbuf with its SVG
loader (librsvg), which comes with GTK. Usage: make_icons.py [favicon-path]
"""
import struct
import sys
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

HERE = Path(__file__).resolve().parent
MASTER = HERE / "master.svg"
ICO_SIZES = (16, 24, 32, 48, 64, 256)
# Apple icon types that hold PNG data, by pixel size.
ICNS_TYPES = ((b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128),
              (b"ic08", 256), (b"ic09", 512), (b"ic10", 1024))


def png(size: int) -> bytes:
    # Rendering each size from the vector master keeps small sizes sharp.
    pixbuf = GdkPixbuf.Pixbuf.new_from_file_at_size(str(MASTER), size, size)
    ok, data = pixbuf.save_to_bufferv("png", [], [])
    assert ok and pixbuf.get_width() == size and pixbuf.get_n_channels() == 4
    return bytes(data)


def ico(sizes) -> bytes:
    images = [png(s) for s in sizes]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in zip(sizes, images):
        dim = 0 if size >= 256 else size  # 0 means 256 in the directory entry
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def icns() -> bytes:
    body = b""
    for kind, size in ICNS_TYPES:
        data = png(size)
        body += kind + struct.pack(">I", 8 + len(data)) + data
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main() -> None:
    (HERE / "32x32.png").write_bytes(png(32))
    (HERE / "128x128.png").write_bytes(png(128))
    (HERE / "128x128@2x.png").write_bytes(png(256))
    (HERE / "icon.ico").write_bytes(ico(ICO_SIZES))
    (HERE / "icon.icns").write_bytes(icns())
    if len(sys.argv) > 1:
        Path(sys.argv[1]).write_bytes(png(256))


if __name__ == "__main__":
    main()

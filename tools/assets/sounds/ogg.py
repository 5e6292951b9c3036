"""Makes Ogg files reproducible: the encoder picks a random stream serial number, so
every page gets a fixed serial instead and its checksum is recomputed."""
import struct

FIXED_SERIAL = 0x476C6E74   # any constant will do

_TABLE = []
for _i in range(256):
    _r = _i << 24
    for _ in range(8):
        _r = ((_r << 1) ^ 0x04C11DB7) if _r & 0x80000000 else (_r << 1)
    _TABLE.append(_r & 0xFFFFFFFF)


def ogg_crc(data):
    crc = 0
    table = _TABLE
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ table[((crc >> 24) ^ b) & 0xFF]
    return crc


def fix_serials(data, serial=FIXED_SERIAL):
    """Returns the Ogg stream with every page's serial set to `serial` (one logical
    stream expected) and the page checksums made good again."""
    out = bytearray(data)
    pos = 0
    pages = 0
    while pos < len(out):
        if out[pos:pos + 4] != b"OggS":
            raise ValueError("not an Ogg page at byte %d" % pos)
        nsegs = out[pos + 26]
        body = sum(out[pos + 27:pos + 27 + nsegs])
        size = 27 + nsegs + body
        struct.pack_into("<I", out, pos + 14, serial)
        struct.pack_into("<I", out, pos + 22, 0)
        crc = ogg_crc(bytes(out[pos:pos + size]))
        struct.pack_into("<I", out, pos + 22, crc)
        pos += size
        pages += 1
    if pages == 0:
        raise ValueError("empty Ogg stream")
    return bytes(out)


def check(data):
    """True when every page's checksum is right (a self-test of the writer)."""
    pos = 0
    while pos < len(data):
        nsegs = data[pos + 26]
        size = 27 + nsegs + sum(data[pos + 27:pos + 27 + nsegs])
        page = bytearray(data[pos:pos + size])
        stored = struct.unpack_from("<I", page, 22)[0]
        struct.pack_into("<I", page, 22, 0)
        if ogg_crc(bytes(page)) != stored:
            return False
        pos += size
    return True

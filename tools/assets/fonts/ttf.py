"""Just enough of the TrueType tables to know which characters a font covers and how
its pairs kern: 'head' (units per em), 'cmap' (formats 4 and 12) and 'kern' (format 0).
Pillow renders the glyphs; this only answers the questions Pillow cannot."""
import struct


class TrueTypeInfo:
    def __init__(self, path):
        with open(path, "rb") as f:
            self._data = f.read()
        self.path = path
        self._tables = self._read_directory()
        self.units_per_em = self._read_units_per_em()
        self.cmap = self._read_cmap()
        self._kern = self._read_kern()

    def _read_directory(self):
        d = self._data
        base = 0
        if d[:4] == b"ttcf":
            # A collection: use its first font (table offsets are from the file start).
            base = struct.unpack(">I", d[12:16])[0]
        count = struct.unpack(">H", d[base + 4:base + 6])[0]
        tables = {}
        for i in range(count):
            at = base + 12 + 16 * i
            tag, _checksum, offset, length = struct.unpack(">4sIII", d[at:at + 16])
            tables[tag.decode("latin-1")] = (offset, length)
        return tables

    def _table(self, tag):
        if tag not in self._tables:
            return None
        offset, length = self._tables[tag]
        return self._data[offset:offset + length]

    def _read_units_per_em(self):
        head = self._table("head")
        return struct.unpack(">H", head[18:20])[0]

    def _read_cmap(self):
        cmap = self._table("cmap")
        _version, count = struct.unpack(">HH", cmap[:4])
        best = None
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
            fmt = struct.unpack(">H", cmap[offset:offset + 2])[0]
            # Prefer a full-repertoire Unicode table, then the BMP one.
            if fmt == 12 and (platform, encoding) in ((3, 10), (0, 4), (0, 6)):
                rank = 2
            elif fmt == 4 and (platform, encoding) in ((3, 1), (0, 3), (0, 1), (0, 0)):
                rank = 1
            else:
                continue
            if best is None or rank > best[0]:
                best = (rank, fmt, offset)
        if best is None:
            raise ValueError("no Unicode cmap in %s" % self.path)
        _rank, fmt, offset = best
        return self._cmap12(cmap, offset) if fmt == 12 else self._cmap4(cmap, offset)

    @staticmethod
    def _cmap4(cmap, offset):
        seg_x2 = struct.unpack(">H", cmap[offset + 6:offset + 8])[0]
        segs = seg_x2 // 2
        ends_at = offset + 14
        starts_at = ends_at + seg_x2 + 2
        deltas_at = starts_at + seg_x2
        ranges_at = deltas_at + seg_x2
        result = {}
        for s in range(segs):
            end = struct.unpack(">H", cmap[ends_at + 2 * s:ends_at + 2 * s + 2])[0]
            start = struct.unpack(">H", cmap[starts_at + 2 * s:starts_at + 2 * s + 2])[0]
            delta = struct.unpack(">h", cmap[deltas_at + 2 * s:deltas_at + 2 * s + 2])[0]
            range_offset = struct.unpack(">H", cmap[ranges_at + 2 * s:ranges_at + 2 * s + 2])[0]
            if start == 0xFFFF:
                continue
            for code in range(start, end + 1):
                if range_offset == 0:
                    glyph = (code + delta) & 0xFFFF
                else:
                    at = ranges_at + 2 * s + range_offset + 2 * (code - start)
                    glyph = struct.unpack(">H", cmap[at:at + 2])[0]
                    if glyph:
                        glyph = (glyph + delta) & 0xFFFF
                if glyph:
                    result[code] = glyph
        return result

    @staticmethod
    def _cmap12(cmap, offset):
        groups = struct.unpack(">I", cmap[offset + 12:offset + 16])[0]
        result = {}
        for g in range(groups):
            at = offset + 16 + 12 * g
            start, end, glyph = struct.unpack(">III", cmap[at:at + 12])
            for code in range(start, end + 1):
                result[code] = glyph + code - start
        return result

    def _read_kern(self):
        kern = self._table("kern")
        pairs = {}
        if kern is None:
            return pairs
        version, count = struct.unpack(">HH", kern[:4])
        if version != 0:
            return pairs
        at = 4
        for _ in range(count):
            _sub_version, length, coverage = struct.unpack(">HHH", kern[at:at + 6])
            fmt = coverage >> 8
            horizontal = coverage & 1
            if fmt == 0 and horizontal:
                n = struct.unpack(">H", kern[at + 6:at + 8])[0]
                base = at + 14
                for i in range(n):
                    left, right, value = struct.unpack(">HHh", kern[base + 6 * i:base + 6 * i + 6])
                    pairs[(left, right)] = value
            at += length
        return pairs

    def covers(self, ch):
        return ord(ch) in self.cmap

    def kerning(self, first, second):
        """Kerning of a character pair in font units (0 when none)."""
        a = self.cmap.get(ord(first))
        b = self.cmap.get(ord(second))
        if a is None or b is None:
            return 0
        return self._kern.get((a, b), 0)

    def kerning_pairs(self, chars):
        """(first, second, font units) for every kerned pair of the given characters,
        in a fixed order."""
        by_glyph = {}
        for ch in chars:
            glyph = self.cmap.get(ord(ch))
            if glyph is not None:
                by_glyph.setdefault(glyph, []).append(ch)
        result = []
        for (a, b), value in self._kern.items():
            if value and a in by_glyph and b in by_glyph:
                for first in by_glyph[a]:
                    for second in by_glyph[b]:
                        result.append((first, second, value))
        result.sort(key=lambda p: (ord(p[0]), ord(p[1])))
        return result

"""The PNG pictures the game saves (screenshots, icons), read for the checks in tests/app.

Only what the game writes is read: 8-bit RGB or RGBA, not interlaced. Rows are unfiltered, so
rgb() gives the pixel itself; the encoder picks a filter per row, and a filtered byte says
little about the colour.

From a shell: python3 picture.py size FILE  prints WIDTHxHEIGHT.
"""
import struct
import sys
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def size(path):
    data = open(path, 'rb').read(24)
    if data[:8] != SIGNATURE:
        raise SystemExit(f'{path}: not a PNG')
    return struct.unpack('>II', data[16:24])


class Picture:
    def __init__(self, path):
        data = open(path, 'rb').read()
        if data[:8] != SIGNATURE:
            raise SystemExit(f'{path}: not a PNG')
        self.width, self.height = struct.unpack('>II', data[16:24])
        depth, color, interlace = data[24], data[25], data[28]
        if depth != 8 or color not in (2, 6) or interlace:
            raise SystemExit(f'{path}: {depth}-bit colour type {color}, interlace {interlace}: not a kind the game writes')
        self.bpp = 3 if color == 2 else 4
        pos, idat = 8, []
        while pos < len(data):
            n, kind = struct.unpack('>I4s', data[pos:pos + 8])
            if kind == b'IDAT':
                idat.append(data[pos + 8:pos + 8 + n])
            pos += 12 + n
        raw = zlib.decompress(b''.join(idat))
        bpp, stride = self.bpp, self.width * self.bpp
        if len(raw) != self.height * (stride + 1):
            raise SystemExit(f'{path}: {len(raw)} bytes of pixel data for {self.width}x{self.height}')
        self.rows, prev = [], bytearray(stride)
        for y in range(self.height):
            start = y * (stride + 1)
            kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            if kind == 1:  # Sub
                for i in range(bpp, stride):
                    line[i] = (line[i] + line[i - bpp]) & 255
            elif kind == 2:  # Up
                line = bytearray((a + b) & 255 for a, b in zip(line, prev))
            elif kind == 3:  # Average
                for i in range(stride):
                    left = line[i - bpp] if i >= bpp else 0
                    line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
            elif kind == 4:  # Paeth
                for i in range(stride):
                    guess = _paeth(line[i - bpp], prev[i], prev[i - bpp]) if i >= bpp else prev[i]
                    line[i] = (line[i] + guess) & 255
            elif kind != 0:
                raise SystemExit(f'{path}: row {y} has unknown filter {kind}')
            self.rows.append(line)
            prev = line

    def rgb(self, x, y):
        i = x * self.bpp
        return tuple(self.rows[y][i:i + 3])


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] != 'size':
        raise SystemExit('usage: picture.py size FILE')
    print('%dx%d' % size(sys.argv[2]))

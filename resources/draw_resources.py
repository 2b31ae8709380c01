#!/usr/bin/env python3
# Draws the program's own bitmaps, cursors and icon (simple shapes made for
# this project) and writes resources.txt, the resource table the platform
# layer loads them through. Run it after changing a drawing:
#   python3 resources/draw_resources.py
import os
import struct
import zlib

# A small drawing surface (the few shapes these pictures need), written out
# as RGBA PNG, so that nothing beyond Python itself is needed.
NAMED = {'black': (0, 0, 0), 'white': (255, 255, 255), 'red': (255, 0, 0)}


def rgba(c):
    if c is None:
        return None
    if isinstance(c, str):
        c = NAMED[c]
    return tuple(c) + (255,) if len(c) == 3 else tuple(c)


class Picture:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [rgba(bg)] * (w * h)

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def convert(self, _mode):
        return self

    def save(self, path):
        raw = b''.join(b'\0' + b''.join(bytes(p) for p in self.px[y * self.w:(y + 1) * self.w]) for y in range(self.h))
        def chunk(t, d):
            return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xFFFFFFFF)
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
                    + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


class Pen:
    def __init__(self, pic):
        self.p = pic

    def point(self, xy, fill):
        self.p.put(xy[0], xy[1], rgba(fill))

    def line(self, xy, fill, width=1):
        x0, y0, x1, y1 = xy
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n):
            t = i / (n - 1) if n > 1 else 0
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.p.put(x + dx - width // 2, y + dy - width // 2, rgba(fill))

    def rectangle(self, box, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = [int(round(v)) for v in box]
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x - x0 < width or x1 - x < width or y - y0 < width or y1 - y < width
                c = outline if (edge and outline is not None) else fill
                if c is not None:
                    self.p.put(x, y, rgba(c))

    def rounded_rectangle(self, box, radius=0, fill=None, outline=None):
        self.rectangle(box, fill, outline)

    def ellipse(self, box, fill=None, outline=None, width=1):
        x0, y0, x1, y1 = box
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 + 0.5, (y1 - y0) / 2 + 0.5
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1:
                    inner = ((x - cx) / max(rx - width, 0.5)) ** 2 + ((y - cy) / max(ry - width, 0.5)) ** 2
                    c = outline if (outline is not None and inner > 1) else fill
                    if c is not None:
                        self.p.put(x, y, rgba(c))

    def polygon(self, pts, fill=None, outline=None):
        if fill is not None:
            ys = [p[1] for p in pts]
            for y in range(int(min(ys)), int(max(ys)) + 1):
                yc = y + 0.5
                xs = []
                for i in range(len(pts)):
                    (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                    if (ya <= yc < yb) or (yb <= yc < ya):
                        xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
                xs.sort()
                for a, b in zip(xs[::2], xs[1::2]):
                    for x in range(int(round(a)), int(round(b))):
                        self.p.put(x, y, rgba(fill))
        if outline is not None:
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                self.line([xa, ya, xb, yb], fill=outline)

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = []  # (kind, name, file, hotspot)

def save(kind, name, img, hot=None):
    folder = {'BITMAP': 'bitmaps', 'CURSOR': 'cursors', 'ICON': 'icons'}[kind]
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    rel = f'{folder}/{name.lower()}.png'
    img.save(os.path.join(HERE, rel))
    TABLE.append((kind, name, rel, hot))

def canvas(w, h, bg=(0, 0, 0, 0)):
    img = Picture(w, h, bg)
    return img, Pen(img)

# Cursors: 32x32, black outline on white, hot spot given.
def arrow(d, ox=0, oy=0):
    pts = [(ox, oy), (ox, oy + 16), (ox + 4, oy + 12), (ox + 7, oy + 18), (ox + 9, oy + 17), (ox + 6, oy + 11), (ox + 11, oy + 11)]
    d.polygon(pts, fill='white', outline='black')

def drag_cursor(name, extra):
    img, d = canvas(32, 32)
    arrow(d)
    d.rectangle([8, 20, 18, 28], fill='white', outline='black')  # the dragged item
    if extra == 'copy':
        d.rectangle([19, 22, 27, 30], fill='white', outline='black')
        d.line([23, 24, 23, 28], fill='black'); d.line([21, 26, 25, 26], fill='black')
    elif extra == 'multi':
        d.rectangle([11, 17, 21, 25], fill='white', outline='black')
    elif extra == 'nodrop':
        d.ellipse([16, 16, 30, 30], outline='red', width=2); d.line([19, 27, 27, 19], fill='red', width=2)
    elif extra == 'remove':
        d.line([18, 18, 28, 28], fill='black', width=2); d.line([18, 28, 28, 18], fill='black', width=2)
    save('CURSOR', name, img, (0, 0))

def scroll_cursor(name, dirs):
    img, d = canvas(32, 32)
    c = 16
    d.ellipse([c - 3, c - 3, c + 3, c + 3], fill='white', outline='black')
    tri = {'up': [(c, 2), (c - 5, 9), (c + 5, 9)], 'down': [(c, 30), (c - 5, 23), (c + 5, 23)],
           'left': [(2, c), (9, c - 5), (9, c + 5)], 'right': [(30, c), (23, c - 5), (23, c + 5)]}
    for k in dirs:
        d.polygon(tri[k], fill='black')
    save('CURSOR', name, img, (c, c))

def size_cursor(name, vertical):
    img, d = canvas(32, 32)
    if vertical:
        d.rectangle([6, 14, 26, 17], fill='black')
        d.polygon([(16, 3), (11, 10), (21, 10)], fill='black'); d.polygon([(16, 28), (11, 21), (21, 21)], fill='black')
    else:
        d.rectangle([14, 6, 17, 26], fill='black')
        d.polygon([(3, 16), (10, 11), (10, 21)], fill='black'); d.polygon([(28, 16), (21, 11), (21, 21)], fill='black')
    save('CURSOR', name, img, (16, 16))

def hand_cursor(name):
    img, d = canvas(32, 32)
    d.rectangle([10, 2, 14, 16], fill='white', outline='black')          # pointing finger
    d.rounded_rectangle([6, 14, 24, 28], radius=4, fill='white', outline='black')
    for x in (15, 19):
        d.line([x, 15, x, 20], fill='black')
    save('CURSOR', name, img, (12, 2))

def edit_sizing_cursor(name):
    img, d = canvas(32, 32)
    d.line([16, 4, 16, 28], fill='black', width=2)
    d.polygon([(4, 16), (11, 11), (11, 21)], fill='black'); d.polygon([(28, 16), (21, 11), (21, 21)], fill='black')
    save('CURSOR', name, img, (16, 16))

drag_cursor('CX_DRAGCURSOR', None); drag_cursor('CX_DRAGCOPYCURSOR', 'copy')
drag_cursor('CX_MULTIDRAGCURSOR', 'multi'); drag_cursor('CX_NODROPCURSOR', 'nodrop')
drag_cursor('CX_REMOVECURSOR', 'remove')
drag_cursor('DXBARDRAGCURSOR', None); drag_cursor('DXBARDRAGCOPYCURSOR', 'copy')
drag_cursor('DXBARDRAGNODROPCURSOR', 'nodrop')
scroll_cursor('CX_UPSCROLLCURSOR', ['up']); scroll_cursor('CX_DOWNSCROLLCURSOR', ['down'])
scroll_cursor('CX_LEFTSCROLLCURSOR', ['left']); scroll_cursor('CX_RIGHTSCROLLCURSOR', ['right'])
scroll_cursor('CX_HORSCROLLCURSOR', ['left', 'right']); scroll_cursor('CX_VERSCROLLCURSOR', ['up', 'down'])
scroll_cursor('CX_FULLSCROLLCURSOR', ['up', 'down', 'left', 'right'])
size_cursor('CX_HORZSIZECURSOR', False); size_cursor('CX_VERTSIZECURSOR', True)
hand_cursor('MEMOHANDPT')
edit_sizing_cursor('DXBAREDITSIZINGCURSOR')

# The editors' wheel-scrolling mark: a round anchor with arrows up and down.
def wheel_cursor(name):
    img, d = canvas(32, 32)
    d.ellipse([9, 9, 23, 23], fill='white', outline='black')
    d.ellipse([14, 14, 18, 18], fill='black')
    d.polygon([(16, 1), (10, 7), (22, 7)], fill='black', outline='white')
    d.polygon([(16, 31), (10, 25), (22, 25)], fill='black', outline='white')
    save('CURSOR', name, img, (16, 16))

wheel_cursor('CXEDIT_MOUSEWHEEL')

# Bitmaps. The panning marks: the cursor's arrows on a round button.
def scroll_bitmap(name, dirs):
    img, d = canvas(28, 28, (255, 255, 255, 255))
    d.ellipse([1, 1, 26, 26], fill=(240, 240, 240), outline=(64, 64, 64))
    d.ellipse([11, 11, 16, 16], fill='black')
    tri = {'up': [(14, 3), (9, 9), (19, 9)], 'down': [(14, 24), (9, 18), (19, 18)],
           'left': [(3, 14), (9, 9), (9, 19)], 'right': [(24, 14), (18, 9), (18, 19)]}
    for k in dirs:
        d.polygon(tri[k], fill='black')
    save('BITMAP', name, img.convert('RGB'))

scroll_bitmap('CX_HORSCROLLBITMAP', ['left', 'right']); scroll_bitmap('CX_VERSCROLLBITMAP', ['up', 'down'])
scroll_bitmap('CX_FULLSCROLLBITMAP', ['up', 'down', 'left', 'right'])

MAGENTA = (255, 0, 255)  # the transparent colour of the glyph bitmaps

def glyph(name, w, h, draw):
    img, d = canvas(w, h, MAGENTA + (255,))
    draw(d)
    save('BITMAP', name, img.convert('RGB'))

glyph('CX_ARROWBITMAP', 9, 9, lambda d: d.polygon([(2, 0), (6, 4), (2, 8)], fill='black'))
glyph('CX_MULTIARROWBITMAP', 9, 9, lambda d: (d.polygon([(0, 0), (4, 4), (0, 8)], fill='black'),
                                              d.polygon([(4, 0), (8, 4), (4, 8)], fill='black')))
glyph('CX_MULTIDOTBITMAP', 9, 9, lambda d: [d.rectangle([x, 3, x + 1, 4], fill='black') for x in (0, 3, 6)])
glyph('CX_EDITBITMAP', 9, 9, lambda d: (d.line([1, 7, 7, 1], fill='black', width=2), d.point((1, 8), fill='black')))
glyph('CX_INSERTBITMAP', 9, 9, lambda d: (d.rectangle([3, 0, 5, 8], fill='black'), d.rectangle([0, 3, 8, 5], fill='black')))
glyph('CX_FILTERBITMAP', 9, 9, lambda d: d.polygon([(0, 0), (8, 0), (5, 4), (5, 8), (3, 8), (3, 4)], fill='black'))
glyph('CX_AUTOHIDEON', 12, 12, lambda d: (d.rectangle([3, 1, 8, 6], outline='black'), d.line([0, 7, 11, 7], fill='black'), d.line([5, 7, 5, 11], fill='black')))
glyph('CX_AUTOHIDEOFF', 12, 12, lambda d: (d.rectangle([1, 3, 6, 8], outline='black'), d.line([7, 0, 7, 11], fill='black'), d.line([7, 5, 11, 5], fill='black')))

def close(d): d.line([3, 3, 11, 11], fill='black', width=2); d.line([3, 11, 11, 3], fill='black', width=2)
def minimize(d): d.rectangle([3, 10, 10, 11], fill='black')
def maximize(d): d.rectangle([2, 2, 12, 12], outline='black'); d.rectangle([2, 2, 12, 3], fill='black')
def restore(d):
    d.rectangle([5, 1, 12, 8], outline='black'); d.rectangle([5, 1, 12, 2], fill='black')
    d.rectangle([1, 5, 8, 12], fill=MAGENTA, outline='black'); d.rectangle([1, 5, 8, 6], fill='black')
glyph('DXBARCLOSE', 14, 14, close); glyph('DXBARMINIMIZE', 14, 14, minimize)
glyph('DXBARMAXIMIZE', 14, 14, maximize); glyph('DXBARRESTORE', 14, 14, restore)
glyph('DXSUBMENUEXPAND', 8, 8, lambda d: (d.polygon([(0, 1), (3, 4), (0, 7)], fill='black'), d.polygon([(4, 1), (7, 4), (4, 7)], fill='black')))

def combo(mark):
    def draw(d):
        d.rectangle([0, 2, 15, 13], fill='white', outline='black')
        d.rectangle([10, 3, 14, 12], fill=(200, 200, 200))
        d.polygon([(11, 6), (13, 6), (12, 8)], fill='black')
        mark(d)
    return draw
glyph('DXBARCOLORCOMBO', 16, 16, combo(lambda d: d.rectangle([2, 5, 8, 10], fill=(0, 128, 255))))
glyph('DXBARDATECOMBO', 16, 16, combo(lambda d: [d.point((x, y), fill='black') for x in (2, 4, 6, 8) for y in (5, 7, 9)]))
glyph('DXBARFONTNAMECOMBO', 16, 16, combo(lambda d: (d.line([2, 10, 5, 4], fill='black'), d.line([5, 4, 8, 10], fill='black'), d.line([3, 8, 7, 8], fill='black'))))
glyph('DXBARIMAGECOMBO', 16, 16, combo(lambda d: (d.rectangle([2, 5, 8, 10], outline='black'), d.polygon([(3, 10), (5, 7), (7, 10)], fill=(0, 160, 0)))))
glyph('DXBARTREEVIEWCOMBO', 16, 16, combo(lambda d: (d.line([3, 4, 3, 11], fill='black'), d.line([3, 7, 7, 7], fill='black'), d.line([3, 11, 7, 11], fill='black'))))
glyph('DXBARTRUETYPEFONT', 12, 12, lambda d: (d.rectangle([1, 1, 10, 3], fill=(0, 0, 128)), d.rectangle([5, 1, 6, 10], fill=(0, 0, 128))))
glyph('DXBARNONTRUETYPEFONT', 12, 12, lambda d: (d.rectangle([1, 1, 10, 10], outline=(96, 96, 96)), d.line([3, 8, 8, 3], fill=(96, 96, 96))))

def expand(plus):
    def draw(d):
        d.rectangle([0, 0, 8, 8], fill='white', outline=(128, 128, 128))
        d.line([2, 4, 6, 4], fill='black')
        if plus:
            d.line([4, 2, 4, 6], fill='black')
    return draw
glyph('DXEXPANDBUTTON_PLUS', 9, 9, expand(True)); glyph('DXEXPANDBUTTON_MINUS', 9, 9, expand(False))

for name, rgb in [('BLUE', (0, 64, 200)), ('GRAY', (128, 128, 128)), ('GREEN', (0, 160, 0)), ('PURPLE', (128, 0, 160)),
                  ('RED', (200, 0, 0)), ('TEAL', (0, 128, 128)), ('YELLOW', (230, 200, 0))]:
    glyph('DXSTATUSBAR_' + name, 11, 11, lambda d, rgb=rgb: d.ellipse([0, 0, 10, 10], fill=rgb, outline='black'))

# The editor's gutter: a red breakpoint and ten numbered bookmarks.
glyph('MEMO_BREAKPOINT', 14, 14, lambda d: d.ellipse([1, 1, 12, 12], fill=(200, 0, 0), outline=(96, 0, 0)))
DIGITS = ['111101101101111', '010110010010111', '111001111100111', '111001111001111', '101101111001001',
          '111100111001111', '111100111101111', '111001001001001', '111101111101111', '111101111001111']
for n in range(10):
    def bookmark(d, n=n):
        d.rectangle([1, 0, 12, 13], fill=(0, 96, 192), outline=(0, 32, 96))
        for i, bit in enumerate(DIGITS[n]):
            if bit == '1':
                x, y = 4 + (i % 3) * 2, 2 + (i // 3) * 2
                d.rectangle([x, y, x + 1, y + 1], fill='white')
    glyph(f'BIGBOOKMARK{n}', 14, 14, bookmark)

# The stock glyphs of the bitmap buttons' kinds (18 x 18).
def check(d, dx=0, c=(0, 140, 0)):
    d.line([2 + dx, 9, 6 + dx, 13], fill=c, width=3); d.line([6 + dx, 13, 14 + dx, 4], fill=c, width=3)
def cross(d, c=(200, 0, 0)):
    d.line([4, 4, 13, 13], fill=c, width=3); d.line([4, 13, 13, 4], fill=c, width=3)
def help_mark(d):
    blue = (0, 0, 160)
    d.rectangle([5, 2, 12, 3], fill=blue); d.rectangle([11, 3, 13, 8], fill=blue); d.rectangle([4, 3, 6, 5], fill=blue)
    d.rectangle([8, 8, 12, 9], fill=blue); d.rectangle([8, 9, 10, 12], fill=blue); d.rectangle([8, 14, 10, 16], fill=blue)
def no_sign(d):
    d.ellipse([2, 2, 15, 15], outline=(200, 0, 0), width=2); d.line([5, 12, 12, 5], fill=(200, 0, 0), width=2)
def door(d):
    d.rectangle([3, 1, 14, 16], fill=(160, 96, 32), outline=(64, 32, 0)); d.rectangle([10, 8, 11, 9], fill=(255, 220, 0))
def abort_sign(d):
    d.ellipse([2, 2, 15, 15], fill=(200, 0, 0), outline=(96, 0, 0)); d.rectangle([5, 8, 12, 9], fill='white')
def retry_sign(d):
    d.ellipse([3, 3, 14, 14], outline=(0, 128, 0), width=2); d.rectangle([3, 3, 8, 8], fill=MAGENTA)
    d.polygon([(3, 2), (9, 6), (3, 9)], fill=(0, 128, 0))
def ignore_sign(d):
    d.rectangle([8, 9, 9, 16], fill=(128, 128, 128))
    d.line([2, 12, 8, 4], fill=(0, 0, 160), width=2); d.line([8, 4, 15, 12], fill=(0, 0, 160), width=2)
    d.polygon([(15, 9), (15, 15), (10, 13)], fill=(0, 0, 160))
glyph('BBOK', 18, 18, check); glyph('BBCANCEL', 18, 18, cross); glyph('BBHELP', 18, 18, help_mark)
glyph('BBYES', 18, 18, check); glyph('BBNO', 18, 18, no_sign); glyph('BBCLOSE', 18, 18, door)
glyph('BBABORT', 18, 18, abort_sign); glyph('BBRETRY', 18, 18, retry_sign); glyph('BBIGNORE', 18, 18, ignore_sign)
glyph('BBALL', 18, 18, lambda d: (check(d, -1), check(d, 3, (0, 100, 0))))

# The printing system's bitmaps (16 x 16 unless said; magenta is clear, and
# an icon made from one takes its bottom-left pixel as the mask colour).
def ps_page(d, x=2, y=1, w=10, h=13):
    d.rectangle([x, y, x + w, y + h], fill='white', outline=(64, 64, 64))
    for ly in range(y + 3, y + h - 1, 2):
        d.line([x + 2, ly, x + w - 2, ly], fill=(0, 0, 160))
def ps_preview(d):
    ps_page(d)
    d.ellipse([7, 7, 13, 13], fill=(200, 230, 255), outline='black')
    d.line([12, 12, 15, 15], fill='black', width=2)
def ps_designer(d):
    ps_page(d)
    d.line([6, 14, 14, 6], fill=(160, 96, 0), width=2); d.point((5, 15), fill='black')
def ps_explorer_item(d):
    d.rectangle([3, 1, 12, 14], fill='white', outline=(0, 0, 96))
    d.rectangle([5, 4, 10, 6], fill=(0, 128, 0)); d.rectangle([5, 8, 10, 12], fill=(0, 64, 200))
def ps_explorer_invalid(d):
    ps_explorer_item(d)
    d.line([2, 2, 13, 13], fill=(200, 0, 0), width=2); d.line([2, 13, 13, 2], fill=(200, 0, 0), width=2)
def ps_refresh(d):
    d.ellipse([2, 2, 13, 13], outline=(0, 128, 0), width=2); d.rectangle([8, 1, 14, 7], fill=MAGENTA)
    d.polygon([(8, 0), (13, 4), (8, 8)], fill=(0, 128, 0))
def ps_style_standard(d):
    d.rectangle([4, 2, 24, 29], fill='white', outline=(64, 64, 64))
    d.rectangle([7, 5, 21, 7], fill=(0, 0, 160))
    for ly in range(11, 26, 3):
        d.line([7, ly, 21, ly], fill=(96, 96, 96))
    d.rectangle([18, 18, 29, 29], fill=(255, 240, 200), outline=(160, 64, 0))
    d.line([20, 24, 27, 24], fill=(160, 64, 0)); d.line([23, 20, 23, 27], fill=(160, 64, 0))
glyph('IDB_DXPSPREVIEW', 16, 16, ps_preview)
glyph('IDB_DXPSREPORTDESIGNER', 16, 16, ps_designer)
glyph('IDB_DXPSPRINTSTYLE_STANDARD', 32, 32, ps_style_standard)
glyph('IDB_DXPSEXPLORERITEM_SMALL', 16, 16, ps_explorer_item)
glyph('IDB_DXPSEXPLORERITEM_INVALID', 16, 16, ps_explorer_invalid)
glyph('IDB_DXPSREFRESH', 16, 16, ps_refresh)

# The header and footer functions' tool bar glyphs (16x16; the bottom-left
# pixel stays magenta: the tool bar masks with it).
def fn_page(d):
    d.rectangle([3, 1, 12, 14], fill='white', outline=(64, 64, 64))
def fn_digits(d, x, y):
    d.line([x + 1, y, x + 1, y + 4], fill=(0, 0, 160)); d.line([x + 3, y, x + 3, y + 4], fill=(0, 0, 160))
    d.line([x, y + 1, x + 4, y + 1], fill=(0, 0, 160)); d.line([x, y + 3, x + 4, y + 3], fill=(0, 0, 160))
def fn_page_number(d):
    fn_page(d); fn_digits(d, 5, 5)
def fn_total_pages(d):
    d.rectangle([5, 0, 14, 12], fill='white', outline=(128, 128, 128))
    d.rectangle([1, 3, 10, 15], fill='white', outline=(64, 64, 64)); d.line([3, 7, 8, 7], fill=(0, 0, 160))
    d.line([3, 10, 8, 10], fill=(0, 0, 160))
def fn_page_of_pages(d):
    d.rectangle([6, 0, 15, 11], fill='white', outline=(128, 128, 128))
    d.rectangle([1, 4, 10, 15], fill='white', outline=(64, 64, 64)); fn_digits(d, 3, 7)
def fn_calendar(d, x, y):
    d.rectangle([x, y, x + 10, y + 10], fill='white', outline=(64, 64, 64))
    d.rectangle([x + 1, y + 1, x + 9, y + 2], fill=(192, 0, 0))
    for yy in (y + 4, y + 6, y + 8):
        for xx in range(x + 2, x + 9, 2):
            d.point((xx, yy), fill=(64, 64, 64))
def fn_clock(d, x, y, r):
    d.ellipse([x - r, y - r, x + r, y + r], fill='white', outline=(0, 0, 128))
    d.line([x, y, x, y - r + 2], fill='black'); d.line([x, y, x + r - 2, y], fill='black')
def fn_date_time(d):
    fn_calendar(d, 1, 1); fn_clock(d, 11, 11, 4)
def fn_date(d):
    fn_calendar(d, 2, 3)
def fn_time(d):
    fn_clock(d, 8, 8, 6)
def fn_user(d):
    d.ellipse([5, 1, 10, 6], fill=(255, 220, 170), outline=(128, 64, 0))
    d.polygon([(2, 14), (3, 9), (6, 7), (9, 7), (12, 9), (13, 14)], fill=(0, 96, 192), outline=(0, 48, 96))
def fn_machine(d):
    d.rectangle([2, 1, 13, 9], fill=(0, 96, 160), outline=(0, 0, 0))
    d.rectangle([6, 10, 9, 11], fill=(96, 96, 96)); d.rectangle([3, 12, 12, 13], fill=(64, 64, 64))
glyph('IDB_DXPSFUNCTION_PAGENUMBER', 16, 16, fn_page_number)
glyph('IDB_DXPSFUNCTION_TOTALPAGES', 16, 16, fn_total_pages)
glyph('IDB_DXPSFUNCTION_PAGENUMBEROFPAGES', 16, 16, fn_page_of_pages)
glyph('IDB_DXPSFUNCTION_DATETIME', 16, 16, fn_date_time)
glyph('IDB_DXPSFUNCTION_DATE', 16, 16, fn_date)
glyph('IDB_DXPSFUNCTION_TIME', 16, 16, fn_time)
glyph('IDB_DXPSFUNCTION_USERNAME', 16, 16, fn_user)
glyph('IDB_DXPSFUNCTION_MACHINENAME', 16, 16, fn_machine)

# The Fill Effects dialog's two sheets. The pattern sheet: 8 columns by 6
# rows of 8 x 8 cells, cell (C, R) the pattern C * 6 + R, each row a byte
# (leftmost pixel in the top bit, a set bit black: the foreground).
FEF_PATTERNS = [
    '00 00 00 80 00 00 00 08', '00 80 00 08 00 80 00 08', '00 22 00 88 00 22 00 88', '22 88 22 88 22 88 22 88',
    '44 AA 11 AA 44 AA 11 AA', '15 AA 55 AA 51 AA 55 AA', 'AA 55 AA 55 AA 55 AA 55', 'AA DD AA 77 AA DD AA 77',
    'BB EE BB EE BB EE BB EE', 'FF EE FF BB FF EE FF BB', 'FF FD FF DF FF FD FF DF', 'FE FF FF FF EF FF FF FF',
    '11 88 44 22 11 88 44 22', '22 44 88 11 22 44 88 11', '99 CC 66 33 99 CC 66 33', '66 CC 99 33 66 CC 99 33',
    '38 1C 0E 07 83 C1 E0 70', '07 0E 1C 38 70 E0 C1 83', '44 44 44 44 44 44 44 44', '00 FF 00 00 00 FF 00 00',
    'AA AA AA AA AA AA AA AA', '00 FF 00 FF 00 FF 00 FF', '66 66 66 66 66 66 66 66', '00 FF FF 00 00 FF FF 00',
    '11 00 00 00 00 88 44 22', '00 00 00 11 22 44 88 00', '00 00 00 F0 00 00 00 0F', '08 80 80 80 80 08 08 08',
    '10 02 40 08 80 04 20 01', 'D8 1B 03 30 B1 8D 0C C0', '48 84 03 30 48 84 03 30', '18 00 03 A4 18 00 03 A4',
    '40 80 01 03 84 48 30 20', '10 FF 01 01 01 FF 10 10', '82 44 2A 11 8A 44 A8 11', '1E 55 AA 55 AA 1E 1E 1E',
    '20 40 20 00 04 02 04 00', '00 AA 00 20 00 20 00 20', '00 88 00 02 00 88 00 20', '0C 03 80 40 40 C0 21 12',
    '99 FF 66 FF 99 FF 66 FF', '3E DD 62 E3 E3 DD 26 3E', '44 44 44 FF 44 44 44 FF', '40 FF 40 40 40 40 40 40',
    '33 33 CC CC 33 33 CC CC', '78 87 87 87 87 78 78 78', '22 41 80 41 22 14 08 14', '00 00 04 0E 1F 3F 1F 0E',
]

def fef_pattern_sheet():
    img, d = canvas(64, 48, (255, 255, 255, 255))
    for index, rows in enumerate(FEF_PATTERNS):
        c, r = divmod(index, 6)
        for y, byte in enumerate(int(b, 16) for b in rows.split()):
            for x in range(8):
                if byte & (0x80 >> x):
                    d.point((c * 8 + x, r * 8 + y), fill='black')
    save('BITMAP', 'IDB_DXPSBKPATTERNS', img.convert('RGB'))

# The texture sheet: 4 columns by 6 rows of 64 x 64 tiles that repeat
# seamlessly, cell (C, R) the texture C * 6 + R, made of tileable value
# noise for this project.
def fef_hash(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0

def fef_noise(x, y, cells, seed):
    # Value noise on a grid of cells x cells that wraps at the tile's edge.
    fx, fy = x * cells / 64.0, y * cells / 64.0
    x0, y0 = int(fx), int(fy)
    tx, ty = fx - x0, fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    def v(i, j):
        return fef_hash(i % cells, j % cells, seed)
    a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * tx
    b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * tx
    return a + (b - a) * ty

def fef_fbm(x, y, seed, base=4, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amp * fef_noise(x, y, base << o, seed + o)
        norm += amp
        amp *= 0.5
    return total / norm

def fef_mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))

def fef_texture(style, c1, c2, seed):
    import math
    def px(x, y):
        n = fef_fbm(x, y, seed)
        if style == 'noise':
            return fef_mix(c1, c2, n * 1.6 - 0.3)
        if style == 'fine':
            return fef_mix(c1, c2, 0.5 * n + 0.5 * fef_hash(x, y, seed))
        if style == 'marble':
            v = abs(math.sin((x + y) * math.pi / 32 + n * 6))
            return fef_mix(c2, c1, v ** 0.4)
        if style == 'wood':
            v = math.sin((y / 64.0 * 6 + n * 2.5) * math.pi)
            return fef_mix(c1, c2, 0.5 + 0.5 * v)
        if style == 'speckle':
            return c2 if fef_hash(x, y, seed) > 0.9 else fef_mix(c1, c2, n * 0.5)
        if style == 'weave':
            on = ((x // 4) + (y // 4)) % 2
            band = (y % 4 if on else x % 4) / 3.0
            return fef_mix(c1, c2, 0.35 * on + 0.25 * band + 0.3 * n)
        if style == 'mesh':
            line = x % 8 < 2 or y % 8 < 2
            return fef_mix(c1, c2, (0.8 if line else 0.1) + 0.2 * n)
        if style == 'drops':
            cx, cy = (x % 16) - 8, (y % 16) - 8
            r = math.hypot(cx + (fef_hash(x // 16, y // 16, seed) - 0.5) * 6, cy)
            return fef_mix(c1, c2, (0.9 if r < 4 else 0.2) + 0.2 * n)
        if style == 'dots':
            flower = (x % 16 - 8) ** 2 + (y % 16 - 8) ** 2 < 10
            return c2 if flower else fef_mix(c1, (255, 255, 255), n * 0.4)
        if style == 'fossil':
            r = math.hypot(x - 32, y - 32)
            return fef_mix(c1, c2, 0.5 * n + 0.4 * (abs(math.sin(r / 3.0)) if r < 26 else 0))
        return c1
    return px

FEF_TEXTURES = [  # in the order of the texture names
    ('fine', (236, 236, 232), (150, 150, 150)),    # Newsprint
    ('marble', (20, 90, 40), (170, 220, 180)),     # Green marble
    ('noise', (150, 190, 235), (235, 245, 255)),   # Blue tissue paper
    ('weave', (230, 215, 170), (190, 165, 110)),   # Papyrus
    ('drops', (110, 150, 190), (210, 230, 250)),   # Water droplets
    ('speckle', (200, 150, 90), (110, 70, 30)),    # Cork
    ('speckle', (235, 228, 210), (140, 130, 110)), # Recycled paper
    ('marble', (245, 245, 245), (160, 160, 170)),  # White marble
    ('marble', (240, 190, 200), (170, 90, 110)),   # Pink marble
    ('weave', (235, 225, 200), (200, 185, 150)),   # Canvas
    ('noise', (190, 150, 100), (150, 110, 65)),    # Paper bag
    ('wood', (90, 55, 30), (60, 35, 20)),          # Walnut
    ('noise', (245, 230, 190), (215, 190, 140)),   # Parchment
    ('marble', (120, 80, 50), (210, 180, 150)),    # Brown marble
    ('mesh', (220, 200, 235), (110, 50, 140)),     # Purple mesh
    ('weave', (60, 90, 150), (30, 50, 100)),       # Denim
    ('fossil', (200, 190, 170), (120, 110, 95)),   # Fish fossil
    ('wood', (205, 165, 110), (170, 125, 75)),     # Oak
    ('fine', (250, 250, 244), (225, 225, 215)),    # Stationary
    ('speckle', (150, 150, 150), (40, 40, 40)),    # Granite
    ('dots', (235, 240, 225), (200, 60, 90)),      # Bouquet
    ('weave', (200, 170, 110), (150, 120, 70)),    # Woven mat
    ('fine', (230, 205, 150), (190, 160, 100)),    # Sand
    ('wood', (180, 120, 70), (140, 85, 45)),       # Medium wood
]

def fef_texture_sheet():
    img, d = canvas(256, 384, (255, 255, 255, 255))
    for index, (style, c1, c2) in enumerate(FEF_TEXTURES):
        c, r = divmod(index, 6)
        px = fef_texture(style, c1, c2, 17 + index * 31)
        for y in range(64):
            for x in range(64):
                img.px[(r * 64 + y) * 256 + c * 64 + x] = px(x, y) + (255,)
    save('BITMAP', 'IDB_DXPSBKTEXTURES', img.convert('RGB'))

fef_pattern_sheet()
fef_texture_sheet()

# The picture menu of the Fill Effects dialog (load, preview, cut, copy,
# paste, delete) and the colour palette's two lower buttons (16 x 16).
def fef_page(d, x=3, y=1, w=9, h=12):
    d.rectangle([x, y, x + w, y + h], fill='white', outline=(0, 0, 0))
def fef_load(d):
    d.rectangle([1, 5, 12, 13], fill=(240, 200, 80), outline=(120, 80, 0))
    d.rectangle([1, 3, 6, 5], fill=(240, 200, 80), outline=(120, 80, 0))
    d.polygon([(9, 1), (14, 5), (11, 5), (11, 8), (8, 8), (8, 5), (5, 5)], fill=(0, 120, 0))
def fef_preview(d):
    fef_page(d)
    d.ellipse([5, 5, 11, 11], fill=(200, 230, 255), outline=(0, 0, 0))
    d.line([10, 10, 14, 14], fill=(0, 0, 0), width=2)
def fef_cut(d):
    d.line([4, 1, 10, 10], fill=(0, 0, 0)); d.line([11, 1, 5, 10], fill=(0, 0, 0))
    d.ellipse([1, 10, 6, 15], outline=(0, 0, 160)); d.ellipse([9, 10, 14, 15], outline=(0, 0, 160))
def fef_copy(d):
    fef_page(d, 1, 1, 8, 10); fef_page(d, 6, 4, 8, 10)
def fef_paste(d):
    d.rectangle([1, 2, 11, 14], fill=(190, 140, 70), outline=(90, 60, 20))
    d.rectangle([4, 1, 8, 3], fill=(160, 160, 160), outline=(0, 0, 0))
    fef_page(d, 6, 6, 8, 8)
def fef_delete(d):
    d.line([3, 3, 12, 12], fill=(200, 0, 0), width=2); d.line([3, 12, 12, 3], fill=(200, 0, 0), width=2)
def fef_more_colors(d):
    for i, c in enumerate([(220, 0, 0), (0, 160, 0), (0, 0, 220), (240, 200, 0)]):
        x, y = 2 + (i % 2) * 6, 2 + (i // 2) * 6
        d.rectangle([x, y, x + 5, y + 5], fill=c, outline=(0, 0, 0))
def fef_fill_effects(d):
    d.rectangle([2, 2, 13, 13], fill='white', outline=(0, 0, 0))
    for k in range(3, 13, 3):
        d.line([3, k, k, 3], fill=(0, 0, 160))
        d.line([k, 12, 12, k], fill=(0, 0, 160))

for name, draw in (('LOAD', fef_load), ('PREVIEW', fef_preview), ('CUT', fef_cut), ('COPY', fef_copy),
                   ('PASTE', fef_paste), ('DELETE', fef_delete)):
    glyph('IDB_DXPSFEF_' + name, 16, 16, draw)
glyph('IDB_DXPSPALETTE_MORECOLORS', 16, 16, fef_more_colors)
glyph('IDB_DXPSPALETTE_FILLEFFECTS', 16, 16, fef_fill_effects)

# The page setup, print and title dialogs' small pictures: paper and
# envelope for the paper list, a tray and an automatic tray for the paper
# sources, page setup and print styles for the print dialog's style menu,
# and the letters of the title dialog's font line.
def dlg_paper(d):
    d.polygon([(3, 1), (10, 1), (13, 4), (13, 14), (3, 14)], fill='white', outline=(64, 64, 64))
    d.line([10, 1, 10, 4], fill=(64, 64, 64)); d.line([10, 4, 13, 4], fill=(64, 64, 64))
    for ly in (6, 8, 10, 12):
        d.line([5, ly, 11, ly], fill=(128, 128, 128))
def dlg_envelope(d):
    d.rectangle([1, 3, 14, 12], fill=(255, 250, 220), outline=(96, 64, 0))
    d.line([1, 3, 7, 8], fill=(96, 64, 0)); d.line([14, 3, 8, 8], fill=(96, 64, 0))
    d.rectangle([11, 5, 12, 6], fill=(200, 0, 0))
def dlg_tray(d):
    d.polygon([(1, 9), (4, 6), (14, 6), (14, 13), (1, 13)], fill=(192, 192, 192), outline=(64, 64, 64))
    d.rectangle([4, 2, 12, 6], fill='white', outline=(96, 96, 96))
    d.line([2, 11, 13, 11], fill=(128, 128, 128))
def dlg_tray_auto(d):
    dlg_tray(d)
    d.polygon([(8, 0), (12, 4), (10, 4), (10, 7), (6, 7), (6, 4), (4, 4)], fill=(0, 140, 0), outline=(0, 80, 0))
def dlg_page_setup(d):
    ps_page(d, 1, 1, 10, 13)
    d.rectangle([9, 9, 15, 15], fill=(255, 240, 200), outline=(160, 64, 0))
    d.line([10, 12, 14, 12], fill=(160, 64, 0)); d.line([12, 10, 12, 14], fill=(160, 64, 0))
def dlg_define_styles(d):
    d.rectangle([1, 1, 9, 11], fill='white', outline=(64, 64, 64))
    d.rectangle([5, 4, 13, 14], fill='white', outline=(64, 64, 64))
    d.rectangle([7, 6, 11, 7], fill=(0, 0, 160))
    d.line([7, 9, 11, 9], fill=(96, 96, 96)); d.line([7, 11, 11, 11], fill=(96, 96, 96))
def dlg_font(d):
    # A large serif "A" in dark blue and a small red "a".
    blue, red = (0, 0, 128), (192, 0, 0)
    d.line([1, 13, 5, 1], fill=blue); d.line([2, 13, 6, 1], fill=blue)
    d.line([6, 1, 10, 13], fill=blue); d.line([7, 1, 11, 13], fill=blue)
    d.line([3, 9, 9, 9], fill=blue)
    d.line([0, 13, 3, 13], fill=blue); d.line([9, 13, 12, 13], fill=blue)
    d.ellipse([10, 9, 13, 13], outline=red); d.line([14, 9, 14, 13], fill=red)
glyph('IDB_DXPSDLG_PAPER', 16, 16, dlg_paper)
glyph('IDB_DXPSDLG_ENVELOPE', 16, 16, dlg_envelope)
glyph('IDB_DXPSDLG_BIN', 16, 16, dlg_tray)
glyph('IDB_DXPSDLG_AUTOBIN', 16, 16, dlg_tray_auto)
glyph('IDB_DXPSDLG_PAGESETUP', 16, 16, dlg_page_setup)
glyph('IDB_DXPSDLG_DEFINESTYLES', 16, 16, dlg_define_styles)
glyph('IDB_DXPSDLG_FONT', 16, 16, dlg_font)

# The program's icon: a page with an arrow to another page.
def program_icon(size):
    img, d = canvas(size, size)
    s = size / 32
    d.rectangle([2 * s, 2 * s, 16 * s, 22 * s], fill='white', outline=(0, 0, 96))
    for y in (6, 10, 14, 18):
        d.line([5 * s, y * s, 13 * s, y * s], fill=(0, 0, 160))
    d.rectangle([16 * s, 10 * s, 30 * s, 30 * s], fill=(255, 240, 200), outline=(160, 64, 0))
    d.polygon([(10 * s, 24 * s), (18 * s, 24 * s), (18 * s, 21 * s), (24 * s, 26 * s), (18 * s, 31 * s), (18 * s, 28 * s), (10 * s, 28 * s)], fill=(0, 160, 0))
    return img
save('ICON', 'MAINICON', program_icon(32))

# The same picture at 16 x 16 in 256 colours, as an .ico file: the icon the
# main window shows in the tray. TMainForm.dfm carries its bytes as
# CoolTrayIcon's Icon.Data; paste them there again after changing it.
def write_ico_256(rel, img):
    w, h = img.w, img.h
    opaque = [p if p[3] >= 128 else None for p in img.px]
    palette = [(0, 0, 0)]
    for p in opaque:
        if p is not None and p[:3] not in palette:
            palette.append(p[:3])
    assert len(palette) <= 256
    palette += [(0, 0, 0)] * (256 - len(palette))
    xor = b''.join(bytes(0 if opaque[y * w + x] is None else palette.index(opaque[y * w + x][:3]) for x in range(w))
                   for y in reversed(range(h)))
    stride = (w + 31) // 32 * 4
    def mask_row(y):
        bits = 0
        for x in range(w):
            if opaque[y * w + x] is None:
                bits |= 1 << (stride * 8 - 1 - x)
        return bits.to_bytes(stride, 'big')
    and_mask = b''.join(mask_row(y) for y in reversed(range(h)))
    header = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, 8, 0, len(xor) + len(and_mask), 0, 0, 256, 0)
    body = header + b''.join(bytes((b, g, r, 0)) for r, g, b in palette) + xor + and_mask
    with open(os.path.join(HERE, rel), 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w, h, 0, 0, 1, 8, len(body), 22) + body)
# Drawn on whole pixels: halving the large one blurs its lines into dots.
def program_icon_16():
    img, d = canvas(16, 16)
    d.rectangle([0, 0, 8, 11], fill='white', outline=(0, 0, 96))
    for y in (2, 4, 6, 8):
        d.line([2, y, 6, y], fill=(0, 0, 160))
    d.rectangle([8, 5, 15, 15], fill=(255, 240, 200), outline=(160, 64, 0))
    green = (0, 160, 0)
    d.rectangle([3, 12, 8, 13], fill=green)
    for x, y0, y1 in ((9, 10, 15), (10, 11, 14), (11, 12, 13)):
        d.line([x, y0, x, y1], fill=green)
    return img
write_ico_256('icons/trayicon.ico', program_icon_16())

# The system's icons (LoadIcon with a null instance and an IDI_ number):
# message boxes and windows without an icon of their own show these.
def system_icon(kind):
    img, d = canvas(32, 32)
    if kind == 'APPLICATION':      # a plain window
        d.rectangle([2, 4, 29, 27], fill='white', outline=(0, 0, 0))
        d.rectangle([3, 5, 28, 9], fill=(0, 64, 160))
    elif kind == 'WINLOGO':        # a screen on its stand
        d.rectangle([3, 4, 28, 22], fill=(0, 96, 160), outline=(0, 0, 0))
        d.rectangle([13, 23, 18, 26], fill=(96, 96, 96))
        d.rectangle([8, 27, 23, 28], fill=(64, 64, 64))
    elif kind == 'HAND':           # a red disc with a white cross
        d.ellipse([1, 1, 30, 30], fill=(200, 0, 0), outline=(96, 0, 0))
        d.line([10, 10, 21, 21], fill='white', width=3); d.line([10, 21, 21, 10], fill='white', width=3)
    elif kind == 'EXCLAMATION':    # a yellow triangle with a black mark
        d.polygon([(16, 1), (31, 29), (1, 29)], fill=(250, 210, 0), outline=(0, 0, 0))
        d.rectangle([15, 10, 17, 20], fill='black'); d.rectangle([15, 23, 17, 25], fill='black')
    else:                          # QUESTION and ASTERISK: a blue disc with a white sign
        d.ellipse([1, 1, 30, 30], fill=(0, 80, 200), outline=(0, 32, 96))
        if kind == 'ASTERISK':
            d.rectangle([14, 7, 17, 10], fill='white'); d.rectangle([14, 13, 17, 24], fill='white')
            d.rectangle([12, 13, 13, 14], fill='white'); d.rectangle([12, 23, 19, 24], fill='white')
        else:
            d.rectangle([11, 7, 20, 9], fill='white'); d.rectangle([18, 9, 20, 15], fill='white')
            d.rectangle([10, 9, 12, 11], fill='white')
            d.rectangle([14, 14, 19, 16], fill='white'); d.rectangle([14, 16, 16, 19], fill='white')
            d.rectangle([14, 22, 16, 24], fill='white')
    save('ICON', 'IDI_' + kind, img)

for kind in ('APPLICATION', 'HAND', 'QUESTION', 'EXCLAMATION', 'ASTERISK', 'WINLOGO'):
    system_icon(kind)

# The page preview's cursors and anchor marks.
def preview_move_cursor(name, vertical_line):
    img, d = canvas(32, 32)
    if vertical_line:   # a vertical line moved left and right
        d.line([16, 4, 16, 28], fill='black', width=2); d.line([14, 4, 14, 28], fill='white')
        d.polygon([(3, 16), (10, 11), (10, 21)], fill='black'); d.polygon([(29, 16), (22, 11), (22, 21)], fill='black')
    else:               # a horizontal line moved up and down
        d.line([4, 16, 28, 16], fill='black', width=2); d.line([4, 14, 28, 14], fill='white')
        d.polygon([(16, 3), (11, 10), (21, 10)], fill='black'); d.polygon([(16, 29), (11, 22), (21, 22)], fill='black')
    save('CURSOR', name, img, (16, 16))

def preview_zoom_cursor(name, plus):
    img, d = canvas(32, 32)
    d.ellipse([2, 2, 18, 18], fill='white', outline='black', width=2)
    d.line([16, 16, 27, 27], fill='black', width=3)
    d.line([6, 10, 14, 10], fill='black', width=2)
    if plus:
        d.line([10, 6, 10, 14], fill='black', width=2)
    save('CURSOR', name, img, (10, 10))

PREVIEW_TRI = {'up': [(16, 2), (11, 8), (21, 8)], 'down': [(16, 30), (11, 24), (21, 24)],
               'left': [(2, 16), (8, 11), (8, 21)], 'right': [(30, 16), (24, 11), (24, 21)],
               'topleft': [(3, 3), (11, 4), (4, 11)], 'topright': [(29, 3), (21, 4), (28, 11)],
               'bottomleft': [(3, 29), (11, 28), (4, 21)], 'bottomright': [(29, 29), (21, 28), (28, 21)]}

def preview_scroll_cursor(name, dirs):
    img, d = canvas(32, 32)
    d.ellipse([12, 12, 20, 20], fill='white', outline='black')
    d.ellipse([15, 15, 17, 17], fill='black')
    for k in dirs:
        d.polygon(PREVIEW_TRI[k], fill='black', outline='white')
    save('CURSOR', name, img, (16, 16))

def preview_anchor_bitmap(name, dirs):
    img, d = canvas(32, 32, (255, 255, 255, 255))
    d.ellipse([1, 1, 30, 30], fill=(240, 240, 240), outline=(64, 64, 64))
    d.ellipse([13, 13, 18, 18], fill='black')
    for k in dirs:
        d.polygon(PREVIEW_TRI[k], fill='black')
    save('BITMAP', name, img.convert('RGB'))

preview_move_cursor('IDC_DXPSPREVIEW_MARGINSMOVEHORZ', True)
preview_move_cursor('IDC_DXPSPREVIEW_MARGINSMOVEVERT', False)
preview_zoom_cursor('IDC_DXPSPREVIEW_ZOOMIN', True)
preview_zoom_cursor('IDC_DXPSPREVIEW_ZOOMOUT', False)
preview_scroll_cursor('IDC_DXPSPREVIEW_SCROLLFULL', ['up', 'down', 'left', 'right'])
preview_scroll_cursor('IDC_DXPSPREVIEW_SCROLLHORZ', ['left', 'right'])
preview_scroll_cursor('IDC_DXPSPREVIEW_SCROLLVERT', ['up', 'down'])
for _dir in ('up', 'right', 'down', 'left', 'topleft', 'bottomleft', 'topright', 'bottomright'):
    preview_scroll_cursor('IDC_DXPSPREVIEW_WHEELSCROLL' + _dir.upper(), [_dir])
preview_anchor_bitmap('IDB_DXPSPREVIEW_ANCHORSCROLLFULL', ['up', 'down', 'left', 'right'])
preview_anchor_bitmap('IDB_DXPSPREVIEW_ANCHORSCROLLHORZ', ['left', 'right'])
preview_anchor_bitmap('IDB_DXPSPREVIEW_ANCHORSCROLLVERT', ['up', 'down'])

# The warning pane's sign: a yellow triangle with a mark, on magenta.
def warning_sign(name):
    img, d = canvas(16, 16, MAGENTA + (255,))
    d.polygon([(8, 1), (15, 14), (1, 14)], fill=(250, 210, 0), outline=(0, 0, 0))
    d.rectangle([7, 5, 8, 9], fill='black'); d.rectangle([7, 11, 8, 12], fill='black')
    save('BITMAP', name, img.convert('RGB'))

warning_sign('IDB_DXPSWARNINGSIGN')
# The picture viewer's menu glyphs (16x16 on magenta, its image list's
# mask): two sheets for Copy, a disk for Save.
def ps_copy(d):
    d.rectangle([1, 1, 9, 11], fill='white', outline=(64, 64, 64))
    d.rectangle([6, 4, 14, 14], fill='white', outline=(64, 64, 64))
    for ly in (7, 9, 11):
        d.line([8, ly, 12, ly], fill=(0, 0, 160))
def ps_save(d):
    d.rectangle([1, 1, 14, 14], fill=(0, 64, 160), outline='black')
    d.rectangle([4, 2, 11, 6], fill='white')
    d.rectangle([4, 9, 11, 13], fill=(192, 192, 192))
    d.rectangle([9, 10, 10, 12], fill=(0, 64, 160))
glyph('IDB_DXPSCOPY', 16, 16, ps_copy)
glyph('IDB_DXPSSAVE', 16, 16, ps_save)
# The BLOB editor's icons (18 x 16 on olive, the list's mask colour): a
# sheet showing the kind of data; the "_NULL" ones (no value) are greyed.
OLIVE = (128, 128, 0)

def blob_icon(name, mark, empty):
    img, d = canvas(18, 16, OLIVE + (255,))
    edge, paper = ((128, 128, 128), (224, 224, 224)) if empty else ((0, 0, 0), (255, 255, 255))
    d.polygon([(3, 0), (11, 0), (14, 3), (14, 15), (3, 15)], fill=paper, outline=edge)
    d.line([11, 0, 11, 3], fill=edge); d.line([11, 3, 14, 3], fill=edge)
    mark(d)
    if empty:  # the mark faded to grey: the kind stays recognisable
        keep = {rgba(c) for c in (OLIVE, edge, paper)}
        def fade(c):
            g = 120 + (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100 * 2 // 5
            return (g, g, g, 255)
        img.px = [c if c in keep else fade(c) for c in img.px]
    save('BITMAP', name, img.convert('RGB'))

def blob_mark(d):   # binary data: rows of bits
    for y in (5, 8, 11):
        for x in (5, 8, 11):
            d.rectangle([x, y, x + 1, y + 1], fill=(0, 0, 128))
def memo_mark(d):   # text: lines
    for y in (5, 7, 9, 11, 13):
        d.line([5, y, 12 if y != 13 else 9, y], fill=(0, 0, 0))
def pict_mark(d):   # a picture: sky, sun and a hill
    d.rectangle([5, 5, 12, 13], fill=(120, 180, 255))
    d.ellipse([9, 6, 11, 8], fill=(255, 220, 0))
    d.polygon([(5, 13), (8, 9), (12, 13)], fill=(0, 140, 0))
def ole_mark(d):    # a linked object: two joined boxes
    d.rectangle([5, 5, 8, 8], fill=(200, 0, 0), outline=(0, 0, 0))
    d.rectangle([9, 10, 12, 13], fill=(0, 0, 200), outline=(0, 0, 0))
    d.line([8, 8, 9, 10], fill=(0, 0, 0))

for kind, mark in (('BLOB', blob_mark), ('MEMO', memo_mark), ('PICT', pict_mark), ('OLE', ole_mark)):
    blob_icon(f'CXBMBLOB_{kind}_NULL', mark, True)
    blob_icon(f'CXBMBLOB_{kind}', mark, False)

# The standard preview window's tool-bar glyphs, 16 x 16 each in one strip
# on magenta, by index: 0 design, 1 print, 2 print dialog, 3 page setup,
# 4 background, 5 zoom 100 %, 6 page width, 7 whole page, 8 two pages,
# 9 four pages, 10 multiple pages, 11 widen to source width, 12 shrink to
# page, 13-16 first, previous, next, last page, 17 help, 18 close, 19 save,
# 20 new folder, 21 (unused), 22 delete, 23 load, 24 unload, 25 (unused),
# 26 title, 27 (unused), 28 date and time, 29 page numbering and
# properties, 30 explorer, 31 thumbnails. The stub list's glyph 1 is the
# page chooser's page.
STD_INK, STD_BLUE, STD_PAPER = (64, 64, 64), (0, 64, 160), (255, 255, 255)

def std_page(d, x0=3, y0=1, x1=12, y1=14):
    d.rectangle([x0, y0, x1, y1], fill=STD_PAPER, outline=STD_INK)

def std_lines(d, x0, x1, ys, c=STD_BLUE):
    for y in ys:
        d.line([x0, y, x1, y], fill=c)

def std_printer(d):
    d.rectangle([1, 7, 14, 12], fill=(192, 192, 192), outline=STD_INK)
    d.rectangle([4, 2, 11, 7], fill=STD_PAPER, outline=STD_INK)
    d.rectangle([4, 11, 11, 14], fill=STD_PAPER, outline=STD_INK)
    d.point((12, 9), fill=(0, 160, 0))

def std_pages(d, cols, rows):
    w, h = 14 // cols, 14 // rows
    for c in range(cols):
        for r in range(rows):
            d.rectangle([1 + c * w, 1 + r * h, c * w + w - 1, r * h + h - 1], fill=STD_PAPER, outline=STD_INK)

def std_arrow(d, right, double, bar):
    for k in range(5):
        x = 6 + k if right else 10 - k
        d.line([x, 8 - (4 - k), x, 8 + (4 - k)], fill=STD_BLUE)
        if double:
            x2 = x + (4 if right else -4)
            d.line([x2, 8 - (4 - k), x2, 8 + (4 - k)], fill=STD_BLUE)
    if bar:
        x = 12 if right else 3
        d.line([x, 3, x, 13], fill=STD_BLUE)

def std_folder(d, colour=(224, 192, 64)):
    d.polygon([(1, 4), (6, 4), (7, 5), (14, 5), (14, 13), (1, 13)], fill=colour, outline=STD_INK)

def std_magnifier(d):
    d.ellipse([1, 1, 9, 9], fill=(224, 240, 255), outline=STD_INK)
    d.line([8, 8, 13, 13], fill=STD_INK, width=2)

STD_GLYPHS = {
    0: lambda d: (std_page(d), d.line([5, 12, 12, 5], fill=(160, 0, 0), width=2), d.point((4, 13), fill=STD_INK)),
    1: std_printer,
    2: lambda d: (std_printer(d), d.rectangle([10, 0, 15, 5], fill=(255, 255, 192), outline=STD_INK)),
    3: lambda d: (std_page(d), d.rectangle([5, 3, 10, 5], fill=STD_BLUE), std_lines(d, 5, 10, (8, 10, 12))),
    4: lambda d: (std_page(d), d.rectangle([4, 2, 11, 13], fill=(255, 224, 160)), d.ellipse([6, 5, 10, 9], fill=(224, 96, 0))),
    5: lambda d: (std_magnifier(d), d.line([3, 5, 7, 5], fill=STD_INK), d.line([5, 3, 5, 7], fill=STD_INK)),
    6: lambda d: (std_page(d, 1, 3, 14, 12), d.line([2, 7, 13, 7], fill=STD_BLUE), d.line([2, 6, 2, 8], fill=STD_BLUE), d.line([13, 6, 13, 8], fill=STD_BLUE)),
    7: lambda d: std_page(d),
    8: lambda d: std_pages(d, 2, 1),
    9: lambda d: std_pages(d, 2, 2),
    10: lambda d: std_pages(d, 3, 2),
    11: lambda d: (std_page(d, 4, 1, 11, 14), d.line([0, 7, 15, 7], fill=(160, 0, 0)), d.line([1, 6, 1, 8], fill=(160, 0, 0)), d.line([14, 6, 14, 8], fill=(160, 0, 0))),
    12: lambda d: (std_page(d), d.polygon([(5, 5), (10, 5), (7, 9)], fill=STD_BLUE), d.line([5, 11, 10, 11], fill=STD_BLUE)),
    13: lambda d: std_arrow(d, False, False, True),
    14: lambda d: std_arrow(d, False, False, False),
    15: lambda d: std_arrow(d, True, False, False),
    16: lambda d: std_arrow(d, True, False, True),
    17: lambda d: (d.ellipse([1, 1, 14, 14], fill=(0, 96, 192), outline=STD_INK), d.rectangle([7, 10, 8, 11], fill=STD_PAPER),
                   d.line([6, 5, 9, 4], fill=STD_PAPER), d.line([9, 4, 9, 6], fill=STD_PAPER), d.line([9, 6, 7, 8], fill=STD_PAPER)),
    18: lambda d: (d.line([3, 3, 12, 12], fill=(192, 0, 0), width=2), d.line([12, 3, 3, 12], fill=(192, 0, 0), width=2)),
    19: lambda d: (d.rectangle([1, 1, 14, 14], fill=STD_BLUE, outline=STD_INK), d.rectangle([4, 2, 11, 6], fill=STD_PAPER),
                   d.rectangle([4, 9, 11, 13], fill=(192, 192, 192))),
    20: lambda d: (std_folder(d), d.line([10, 1, 14, 1], fill=(224, 160, 0)), d.line([12, 0, 12, 3], fill=(224, 160, 0))),
    22: lambda d: (d.line([3, 3, 12, 12], fill=STD_INK, width=2), d.line([12, 3, 3, 12], fill=STD_INK, width=2)),
    23: lambda d: (std_folder(d), d.polygon([(8, 7), (12, 10), (8, 13)], fill=(0, 128, 0))),
    24: lambda d: (std_folder(d, (200, 200, 200)), d.line([5, 8, 10, 13], fill=(192, 0, 0)), d.line([10, 8, 5, 13], fill=(192, 0, 0))),
    26: lambda d: (std_page(d), d.rectangle([5, 3, 10, 4], fill=(160, 0, 0)), std_lines(d, 5, 10, (7, 9, 11), STD_INK)),
    28: lambda d: (d.ellipse([1, 1, 14, 14], fill=STD_PAPER, outline=STD_INK), d.line([7, 7, 7, 3], fill=STD_INK), d.line([7, 7, 11, 7], fill=STD_INK)),
    29: lambda d: (std_page(d), d.rectangle([6, 10, 9, 13], fill=STD_PAPER, outline=STD_BLUE), d.point((7, 11), fill=STD_BLUE), d.point((8, 12), fill=STD_BLUE)),
    30: lambda d: (d.rectangle([0, 1, 15, 14], fill=STD_PAPER, outline=STD_INK), d.rectangle([1, 2, 5, 13], fill=(255, 240, 200)),
                   d.rectangle([2, 4, 4, 5], fill=(224, 160, 0)), d.rectangle([2, 7, 4, 8], fill=(224, 160, 0))),
    31: lambda d: (d.rectangle([0, 1, 15, 14], fill=STD_PAPER, outline=STD_INK), d.rectangle([10, 2, 14, 6], outline=STD_INK),
                   d.rectangle([10, 8, 14, 12], outline=STD_INK)),
}

def std_preview_strip(name, count, glyphs):
    img, d = canvas(16 * count, 16, MAGENTA + (255,))
    for index, draw in glyphs.items():
        sub = Picture(16, 16, MAGENTA + (255,))
        draw(Pen(sub))
        for y in range(16):
            for x in range(16):
                img.put(index * 16 + x, y, sub.px[y * 16 + x])
    save('BITMAP', name, img.convert('RGB'))

std_preview_strip('IDB_DXPSSTDPREVIEW_TOOLBAR', 32, STD_GLYPHS)
std_preview_strip('IDB_DXPSSTDPREVIEW_STUB', 2, {1: lambda d: std_page(d)})
# The bar-based preview window's 48 tool-bar glyphs: one 768 x 16 sheet,
# image I at x = 16 I (magenta is clear). The header and footer functions'
# drawings above serve the Insert items.
def pv_page(d, x=3, y=1, w=9, h=13, lines=True):
    d.rectangle([x, y, x + w, y + h], fill='white', outline=(64, 64, 64))
    if lines:
        for ly in range(y + 3, y + h - 1, 2):
            d.line([x + 2, ly, x + w - 2, ly], fill=(0, 0, 160))
def pv_small_page(d, x, y, w=5, h=6):
    d.rectangle([x, y, x + w, y + h], fill='white', outline=(64, 64, 64))
def pv_folder(d, c=(240, 200, 80)):
    d.rectangle([1, 5, 13, 14], fill=c, outline=(120, 80, 0))
    d.rectangle([1, 3, 6, 5], fill=c, outline=(120, 80, 0))
def pv_printer(d):
    d.rectangle([4, 1, 11, 6], fill='white', outline=(64, 64, 64))
    d.rectangle([1, 6, 14, 11], fill=(160, 160, 160), outline=(32, 32, 32))
    d.rectangle([4, 10, 11, 14], fill='white', outline=(64, 64, 64))
    d.point((12, 8), fill=(0, 160, 0))
def pv_cross(d, c=(200, 0, 0)):
    d.line([3, 3, 12, 12], fill=c, width=2); d.line([3, 12, 12, 3], fill=c, width=2)
def pv_magnifier(d, x=2, y=2, r=4):
    d.ellipse([x, y, x + 2 * r, y + 2 * r], fill=(200, 230, 255), outline='black')
    d.line([x + 2 * r - 1, y + 2 * r - 1, x + 2 * r + 4, y + 2 * r + 4], fill='black', width=2)
def pv_pencil(d):
    d.line([7, 14, 14, 7], fill=(200, 130, 0), width=2); d.point((6, 15), fill='black')
def pv_arrow(d, right, bar=False, double=False):
    def tri(x):
        d.polygon([(x, 3), (x + 6, 8), (x, 13)] if right else [(x + 6, 3), (x, 8), (x + 6, 13)], fill=(0, 0, 128))
    if double:
        tri(2); tri(8)
    else:
        tri(5)
    if bar:
        bx = 12 if right else 2
        d.rectangle([bx, 3, bx + 1, 12], fill=(0, 0, 128))
def pv_grid(d, cols, rows):
    w, h = 14 // cols, 14 // rows
    for c in range(cols):
        for r in range(rows):
            pv_small_page(d, 1 + c * w, 1 + r * h, w - 1, h - 1)
def pv_window(d):
    d.rectangle([0, 1, 15, 14], fill='white', outline=(0, 0, 96))
    d.rectangle([1, 2, 14, 3], fill=(0, 64, 160))
def pv_lines(d, align):
    for i, (y, n) in enumerate(((3, 10), (6, 6), (9, 10), (12, 6))):
        x = {'left': 2, 'center': 8 - n // 2, 'right': 14 - n}[align]
        d.line([x, y, x + n, y], fill='black')
def pv_hf_bands(d, header=(0, 120, 200), footer=(0, 120, 200)):
    pv_page(d, 2, 1, 11, 14, lines=False)
    if header: d.rectangle([3, 2, 12, 4], fill=header)
    if footer: d.rectangle([3, 12, 12, 14], fill=footer)
    for ly in (6, 8, 10):
        d.line([4, ly, 11, ly], fill=(128, 128, 128))
def pv_hash(d, x, y, c=(0, 0, 160)):
    d.line([x + 1, y, x + 1, y + 5], fill=c); d.line([x + 4, y, x + 4, y + 5], fill=c)
    d.line([x, y + 1, x + 5, y + 1], fill=c); d.line([x, y + 4, x + 5, y + 4], fill=c)

PV_GLYPHS = [
    lambda d: (pv_page(d), pv_pencil(d)),                                     # 0 design
    lambda d: (pv_page(d), ps_refresh(d)),                                    # 1 rebuild
    lambda d: (pv_folder(d), d.polygon([(9, 1), (14, 5), (11, 5), (11, 8), (8, 8), (8, 5), (5, 5)], fill=(0, 120, 0))),  # 2 load
    lambda d: (pv_folder(d), d.rectangle([5, 8, 10, 10], fill=(200, 0, 0))),  # 3 unload
    ps_save,                                                                  # 4 save
    pv_printer,                                                               # 5 print
    lambda d: (pv_printer(d), [d.point((x, 15), fill='black') for x in (9, 11, 13)]),  # 6 print dialog
    lambda d: (pv_page(d, 2, 1, 11, 14, lines=False),                         # 7 page setup
               [d.point((x, 4), fill=(0, 0, 160)) for x in range(3, 13, 2)],
               [d.point((x, 12), fill=(0, 0, 160)) for x in range(3, 13, 2)],
               [d.point((5, y), fill=(0, 0, 160)) for y in range(2, 15, 2)]),
    lambda d: (d.rectangle([3, 1, 12, 14], fill=(160, 100, 40), outline=(80, 40, 0)),  # 8 close (a door)
               d.point((10, 8), fill=(255, 220, 0))),
    lambda d: (pv_folder(d), d.line([9, 7, 9, 12], fill=(0, 120, 0), width=2),  # 9 create folder
               d.line([7, 9, 12, 9], fill=(0, 120, 0), width=2)),
    pv_cross,                                                                 # 10 delete
    lambda d: (pv_window(d), [d.line([6, y, 12, y], fill='black') for y in (6, 9, 12)],  # 11 properties
               [d.rectangle([2, y - 1, 3, y], fill=(0, 128, 0)) for y in (6, 9, 12)]),
    lambda d: (pv_page(d, 1, 1, 9, 12), d.rectangle([3, 3, 7, 5], fill=(160, 0, 0)), pv_pencil(d)),  # 12 AutoText
    fn_page_number, fn_total_pages, fn_page_of_pages,                         # 13..15
    fn_date_time, fn_date, fn_time, fn_user, fn_machine,                      # 16..20
    lambda d: (pv_page(d, 2, 1, 11, 14, lines=False),                         # 21 margins
               d.line([5, 1, 5, 15], fill=(128, 128, 128)), d.line([10, 1, 10, 15], fill=(128, 128, 128)),
               d.line([2, 4, 13, 4], fill=(128, 128, 128)), d.line([2, 12, 13, 12], fill=(128, 128, 128))),
    lambda d: pv_arrow(d, True),                                              # 22 next page
    lambda d: pv_arrow(d, True, bar=True),                                    # 23 last page
    lambda d: (pv_window(d), d.rectangle([1, 4, 5, 13], fill=(255, 240, 200)),  # 24 explorer
               [d.point((2, y), fill=(0, 0, 128)) for y in (6, 8, 10)],
               [d.line([3, y, 4, y], fill=(0, 0, 128)) for y in (8, 10)]),
    lambda d: (pv_window(d), d.line([10, 4, 10, 13], fill=(0, 0, 96)),         # 25 thumbnails
               pv_small_page(d, 11, 5, 3, 3), pv_small_page(d, 11, 9, 3, 3)),
    lambda d: (pv_page(d, 5, 1, 9, 13, lines=False), pv_magnifier(d, 1, 3, 4)),  # 26 100 %
    lambda d: (pv_page(d, 2, 1, 11, 14, lines=False),                         # 27 page width
               d.line([3, 8, 12, 8], fill=(0, 0, 160)), d.polygon([(3, 8), (6, 5), (6, 11)], fill=(0, 0, 160)),
               d.polygon([(13, 8), (10, 5), (10, 11)], fill=(0, 0, 160))),
    lambda d: pv_page(d, 4, 1, 8, 14),                                        # 28 whole page
    lambda d: (pv_page(d, 1, 2, 6, 11), pv_page(d, 8, 2, 6, 11)),             # 29 two pages
    lambda d: pv_grid(d, 2, 2),                                               # 30 four pages
    lambda d: (pv_grid(d, 3, 1), d.line([1, 15, 14, 15], fill=(0, 0, 160))),  # 31 widen to source width
    lambda d: (pv_magnifier(d, 1, 1, 5), d.line([4, 6, 8, 6], fill='black'), d.line([6, 4, 6, 8], fill='black')),  # 32 setup
    lambda d: pv_arrow(d, False, bar=True),                                   # 33 first page
    lambda d: pv_arrow(d, False),                                             # 34 previous page
    lambda d: pv_grid(d, 3, 2),                                               # 35 multiple pages
    lambda d: pv_lines(d, 'left'),                                            # 36 left part
    lambda d: pv_lines(d, 'center'),                                          # 37 center part
    lambda d: pv_lines(d, 'right'),                                           # 38 right part
    lambda d: (pv_hf_bands(d, (0, 120, 200), (200, 120, 0)),                  # 39 switch header/footer
               d.line([14, 3, 14, 13], fill='black'), d.point((13, 4), fill='black'), d.point((13, 12), fill='black')),
    lambda d: (pv_page(d, 2, 1, 11, 14, lines=False), d.rectangle([4, 3, 11, 4], fill=(0, 0, 160)),  # 40 title
               d.line([7, 4, 7, 8], fill=(0, 0, 160)), d.line([8, 4, 8, 8], fill=(0, 0, 160)),
               [d.line([4, y, 11, y], fill=(128, 128, 128)) for y in (10, 12)]),
    lambda d: pv_hf_bands(d),                                                 # 41 header and footer
    lambda d: (fn_calendar(d, 1, 1), pv_pencil(d)),                           # 42 date and time format
    lambda d: (pv_hash(d, 1, 1), pv_hash(d, 6, 5, (0, 96, 0)), pv_pencil(d)),  # 43 page numbering
    lambda d: (pv_page(d, 2, 1, 11, 14, lines=False), d.rectangle([3, 2, 12, 14], fill=(120, 200, 255)),  # 44 background
               d.polygon([(6, 5), (10, 9), (7, 12), (3, 8)], fill=(250, 210, 0), outline='black')),
    lambda d: (pv_page(d, 3, 1, 9, 13),                                       # 45 shrink to page
               d.polygon([(0, 8), (3, 5), (3, 11)], fill=(0, 120, 0)), d.polygon([(15, 8), (12, 5), (12, 11)], fill=(0, 120, 0))),
    lambda d: ([d.point((x, 1), fill=(64, 64, 64)) for x in range(3, 13, 2)],  # 46 show empty pages
               [d.point((x, 14), fill=(64, 64, 64)) for x in range(3, 13, 2)],
               [d.point((3, y), fill=(64, 64, 64)) for y in range(1, 15, 2)],
               [d.point((12, y), fill=(64, 64, 64)) for y in range(1, 15, 2)]),
    lambda d: pv_hf_bands(d, (250, 200, 0), (250, 200, 0)),                   # 47 header/footer background
]

def pv_toolbar_sheet():
    sheet = Picture(16 * len(PV_GLYPHS), 16, MAGENTA + (255,))
    for i, draw in enumerate(PV_GLYPHS):
        img, d = canvas(16, 16, MAGENTA + (255,))
        draw(d)
        for y in range(16):
            sheet.px[y * sheet.w + 16 * i:y * sheet.w + 16 * i + 16] = img.px[y * 16:y * 16 + 16]
    save('BITMAP', 'IDB_DXPSPREVIEW_TOOLBAR', sheet)

pv_toolbar_sheet()

# The composition designer's item menu (16x16 each, in one strip, magenta
# clear): design, add, delete, rename, move up, move down.
def cd_arrow(d, up):
    tip, base = (2, 8) if up else (13, 7)
    d.polygon([(8, tip), (3, base), (13, base)] if up else [(8, tip), (3, base), (13, base)], fill=(0, 96, 0))
    d.rectangle([6, base, 10, 13] if up else [6, 2, 10, base], fill=(0, 96, 0))
CD_GLYPHS = [
    ps_designer,                                                                   # 0 design
    lambda d: (ps_page(d, 1, 1, 9, 12),
               d.rectangle([10, 7, 12, 15], fill=(0, 128, 0)),
               d.rectangle([7, 10, 15, 12], fill=(0, 128, 0))),                     # 1 add
    lambda d: (d.line([3, 3, 12, 12], fill=(200, 0, 0), width=3),
               d.line([3, 12, 12, 3], fill=(200, 0, 0), width=3)),                  # 2 delete
    lambda d: (d.rectangle([1, 5, 14, 11], fill='white', outline=(64, 64, 64)),
               d.line([3, 8, 8, 8], fill='black'), d.line([10, 3, 10, 13], fill='black')),  # 3 rename
    lambda d: cd_arrow(d, True),                                                   # 4 move up
    lambda d: cd_arrow(d, False),                                                  # 5 move down
]

def composition_sheet():
    sheet = Picture(16 * len(CD_GLYPHS), 16, MAGENTA + (255,))
    for i, draw in enumerate(CD_GLYPHS):
        img, d = canvas(16, 16, MAGENTA + (255,))
        draw(d)
        for y in range(16):
            sheet.px[y * sheet.w + 16 * i:y * sheet.w + 16 * i + 16] = img.px[y * 16:y * 16 + 16]
    save('BITMAP', 'IDB_DXPSCOMPOSITION_ITEMS', sheet)

composition_sheet()

# The image editor's menu pictures (16 x 16, magenta clear).
def mi_scissors(d):
    c = (0, 0, 128)
    d.ellipse([2, 10, 6, 14], outline=c, width=1); d.ellipse([9, 10, 13, 14], outline=c, width=1)
    d.line([5, 10, 10, 1], fill=(64, 64, 64)); d.line([10, 10, 5, 1], fill=(64, 64, 64))
def mi_sheet(d, x, y, fill='white'):
    d.rectangle([x, y, x + 7, y + 9], fill=fill, outline=(64, 64, 64))
    for ly in range(y + 2, y + 8, 2):
        d.line([x + 2, ly, x + 5, ly], fill=(0, 0, 160))
def mi_copy(d):
    mi_sheet(d, 1, 1); mi_sheet(d, 7, 5)
def mi_paste(d):
    d.rectangle([1, 2, 10, 14], fill=(176, 128, 64), outline=(96, 64, 0))
    d.rectangle([4, 1, 7, 3], fill=(192, 192, 192), outline=(64, 64, 64))
    mi_sheet(d, 7, 5)
def mi_delete(d):
    c = (200, 0, 0)
    d.line([3, 3, 12, 12], fill=c, width=2); d.line([3, 12, 12, 3], fill=c, width=2)
def mi_folder(d):
    d.polygon([(1, 4), (5, 4), (6, 5), (13, 5), (13, 13), (1, 13)], fill=(240, 200, 64), outline=(128, 96, 0))
    d.polygon([(3, 7), (15, 7), (13, 13), (1, 13)], fill=(255, 224, 120), outline=(128, 96, 0))
def mi_disk(d):
    d.rectangle([1, 1, 14, 14], fill=(32, 64, 160), outline=(0, 0, 64))
    d.rectangle([4, 2, 11, 6], fill='white'); d.rectangle([4, 9, 11, 14], fill=(192, 192, 192))
    d.rectangle([9, 3, 10, 5], fill=(32, 64, 160))
for mi_name, mi_draw in [('CUT', mi_scissors), ('COPY', mi_copy), ('PASTE', mi_paste), ('DELETE', mi_delete),
                         ('LOAD', mi_folder), ('SAVE', mi_disk)]:
    glyph('CXMENUIMAGE_' + mi_name, 16, 16, mi_draw)

with open(os.path.join(HERE, 'resources.txt'), 'w') as f:
    f.write('# The program\'s resources: KIND NAME FILE [HOTX HOTY] (cursors have a hot spot).\n'
            '# Bitmaps whose colour is magenta (255,0,255) there are transparent in glyph lists.\n'
            '# Written by draw_resources.py; string tables are in strings.txt.\n')
    for kind, name, rel, hot in TABLE:
        f.write(f'{kind} {name} {rel}' + (f' {hot[0]} {hot[1]}' if hot else '') + '\n')

#!/usr/bin/env python3
"""Draws the window dress's pictures (tool-bar icons, title bars, bullets) as 24-bit BMP files
into resources/Imagens_New_Viewer. Plain shapes of our own; rerun after changing a shape."""
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Imagens_New_Viewer")


class Img:
    def __init__(self, w, h, bg=(255, 255, 255)):
        self.w, self.h = w, h
        self.px = [[bg for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c, t=2):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            self.rect(x, y, x + t - 1, y + t - 1, c)

    def vgradient(self, top, bottom):
        for y in range(self.h):
            f = y / max(self.h - 1, 1)
            c = tuple(round(top[i] + (bottom[i] - top[i]) * f) for i in range(3))
            for x in range(self.w):
                self.px[y][x] = c

    def save(self, name):
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for r, g, b in self.px[y]:
                line += bytes((b, g, r))
            line += b"\0" * (row - self.w * 3)
            data += line
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(head + info + data)


WHITE = (255, 255, 255)
GREY = (150, 150, 150)


def grey(c):
    v = round(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    v = 150 + (v - 150) // 3
    return (v, v, v)


# Each glyph draws on a 24x24 icon in the given colour.
def g_plus(i, c): i.rect(11, 5, 12, 18, c); i.rect(5, 11, 18, 12, c)
def g_minus(i, c): i.rect(5, 11, 18, 12, c)
def g_x(i, c): i.line(6, 6, 17, 17, c); i.line(17, 6, 6, 17, c)
def g_check(i, c): i.line(5, 12, 9, 16, c); i.line(9, 16, 18, 6, c)
def g_left(i, c): i.line(14, 5, 7, 11, c); i.line(7, 12, 14, 18, c)
def g_right(i, c): i.line(9, 5, 16, 11, c); i.line(16, 12, 9, 18, c)
def g_first(i, c): g_left(i, c); i.rect(5, 5, 6, 18, c)
def g_last(i, c): g_right(i, c); i.rect(17, 5, 18, 18, c)
def g_pencil(i, c): i.line(6, 17, 17, 6, c, 3); i.rect(5, 18, 7, 19, c)
def g_disk(i, c): i.frame(5, 5, 18, 18, c); i.rect(8, 5, 15, 9, c); i.rect(8, 13, 15, 18, c)
def g_printer(i, c): i.frame(7, 4, 16, 9, c); i.rect(4, 10, 19, 15, c); i.frame(7, 15, 16, 19, c)
def g_page(i, c): i.frame(6, 4, 17, 19, c); [i.rect(8, y, 15, y, c) for y in (8, 11, 14)]
def g_list(i, c): [i.rect(5, y, 18, y + 1, c) for y in (6, 11, 16)]
def g_lens(i, c): i.frame(5, 5, 13, 13, c); i.frame(6, 6, 12, 12, c); i.line(13, 13, 18, 18, c, 3)
def g_exit(i, c): i.frame(5, 4, 13, 19, c); i.line(10, 12, 19, 12, c); i.line(16, 9, 19, 12, c)
def g_copy(i, c): i.frame(5, 5, 13, 15, c); i.frame(10, 9, 18, 19, c)
def g_arrow_down(i, c): i.rect(11, 4, 12, 15, c); i.line(6, 11, 11, 17, c); i.line(17, 11, 12, 17, c); i.rect(5, 19, 18, 19, c)
def g_arrow_up(i, c): i.rect(11, 8, 12, 19, c); i.line(6, 12, 11, 6, c); i.line(17, 12, 12, 6, c); i.rect(5, 4, 18, 4, c)
def g_reload(i, c): i.frame(6, 6, 17, 17, c); i.rect(14, 4, 19, 8, WHITE); i.line(15, 3, 18, 6, c)
def g_gear(i, c): i.frame(7, 7, 16, 16, c); i.frame(8, 8, 15, 15, c); [i.rect(x, y, x + 1, y + 1, c) for x, y in ((11, 4), (11, 18), (4, 11), (18, 11))]
def g_chart(i, c): i.rect(5, 14, 7, 19, c); i.rect(10, 9, 12, 19, c); i.rect(15, 5, 17, 19, c)
def g_help(i, c): i.frame(8, 4, 15, 10, c); i.rect(11, 11, 12, 14, c); i.rect(11, 17, 12, 19, c)
def g_xml(i, c): i.line(8, 7, 4, 12, c); i.line(4, 12, 8, 17, c); i.line(15, 7, 19, 12, c); i.line(19, 12, 15, 17, c)
def g_person(i, c): i.frame(9, 4, 14, 9, c); i.rect(6, 12, 17, 19, c)
def g_money(i, c): i.frame(3, 7, 20, 16, c); i.frame(9, 9, 14, 14, c)
def g_calc(i, c): i.frame(6, 3, 17, 20, c); i.rect(8, 5, 15, 8, c); [i.rect(x, y, x + 1, y + 1, c) for x in (8, 11, 14) for y in (11, 14, 17)]
def g_mail(i, c): i.frame(4, 6, 19, 17, c); i.line(4, 6, 11, 12, c, 1); i.line(19, 6, 12, 12, c, 1)
def g_sheet(i, c): i.frame(4, 4, 19, 19, c); [i.rect(4, y, 19, y, c) for y in (9, 14)]; i.rect(11, 4, 11, 19, c)
def g_group(i, c): i.frame(4, 4, 11, 11, c); i.frame(12, 12, 19, 19, c); i.frame(12, 4, 19, 11, c)
def g_star(i, c): i.rect(9, 9, 14, 14, c); i.line(11, 4, 11, 19, c); i.line(4, 11, 19, 11, c)
def g_pdf(i, c): g_page(i, c); i.rect(6, 14, 17, 19, c)

ICONS = {
    "ico-sair": ((200, 60, 60), g_exit, True),
    "ico-back": ((60, 110, 190), g_left, True),
    "ico-proximo": ((60, 110, 190), g_right, True),
    "ico-add": ((40, 150, 70), g_plus, True),
    "ico-delete": ((200, 60, 60), g_x, True),
    "ico-edit": ((210, 140, 30), g_pencil, True),
    "ico-save": ((50, 90, 170), g_disk, True),
    "ico-cancel": ((200, 60, 60), g_minus, True),
    "ico-print": ((90, 90, 90), g_printer, True),
    "ico-pdf3": ((190, 40, 40), g_pdf, False),
    "ico-list": ((90, 90, 90), g_list, False),
    "ico-Agrupar": ((90, 90, 140), g_group, False),
    "ico-page": ((90, 90, 90), g_page, False),
    "ico-search": ((60, 110, 190), g_lens, False),
    "ico-copiar": ((90, 90, 140), g_copy, True),
    "ico-ok": ((40, 150, 70), g_check, True),
    "ico-default": ((120, 120, 120), g_star, False),
    "ico-export": ((40, 130, 130), g_arrow_up, False),
    "ico-import": ((40, 130, 130), g_arrow_down, False),
    "ico-reload": ((40, 130, 130), g_reload, False),
    "ico-config": ((90, 90, 90), g_gear, False),
    "ico-grafico": ((60, 110, 190), g_chart, False),
    "ico-help": ((60, 110, 190), g_help, False),
    "ico-xml": ((210, 140, 30), g_xml, True),
    "ico-download": ((40, 130, 130), g_arrow_down, False),
    "ico-cliente": ((90, 90, 140), g_person, False),
    "ico-dinheiro": ((40, 150, 70), g_money, False),
    "ico-calculadora": ((90, 90, 90), g_calc, False),
    "ico-email": ((60, 110, 190), g_mail, False),
    "ico-excel": ((30, 120, 60), g_sheet, False),
    "ico-check": ((40, 150, 70), g_check, False),
    "ico-uncheck": ((150, 150, 150), g_minus, False),
    "ico-navbar-first": ((60, 110, 190), g_first, False),
    "ico-navbar-next": ((60, 110, 190), g_right, False),
    "ico-navbar-prior": ((60, 110, 190), g_left, False),
    "ico-navbar-last": ((60, 110, 190), g_last, False),
}


def icon(name, colour, glyph):
    i = Img(24, 24)
    glyph(i, colour)
    i.save(name + ".bmp")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (colour, glyph, disabled) in ICONS.items():
        icon(name, colour, glyph)
        if disabled:
            icon(name + "-desable", grey(colour), glyph)
    for name, glyph, colour in (("bullet", None, (60, 110, 190)), ("bullet-mais", g_plus, (40, 150, 70)),
                                ("bullet-menos", g_minus, (200, 60, 60))):
        i = Img(12, 12, (240, 240, 240))
        if glyph is None:
            i.rect(3, 3, 8, 8, colour)
        else:
            small = Img(24, 24)
            glyph(small, colour)
            for y in range(12):
                for x in range(12):
                    i.set(x, y, small.px[y * 2][x * 2])
        i.save(name + ".bmp")
    t = Img(400, 29); t.vgradient((70, 74, 82), (28, 30, 34)); t.save("titlebar-main-3.bmp")
    t = Img(180, 26); t.vgradient((70, 74, 82), (28, 30, 34)); t.save("titlebar-pannel-2.bmp")
    t = Img(400, 40); t.vgradient((250, 250, 250), (205, 210, 218)); t.save("degradesobre.bmp")
    t = Img(334, 70); t.vgradient((45, 70, 110), (20, 30, 50))
    for x in range(20, 60):
        t.rect(x, 20, x, 49, (240, 200, 60) if (x // 8) % 2 == 0 else (20, 30, 50))
    t.save("sobre.bmp")
    return 0


if __name__ == "__main__":
    sys.exit(main())

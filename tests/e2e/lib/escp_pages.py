"""Pictures and printer streams for the printer application's test.

  picture-page XDPI YDPI OUT.pgm   the test picture as a letter page at a resolution
  picture-jpeg OUT.jpg             the test picture's pixels as an 800 x 600 JPEG
  expect-page OUT.png              the page as it should print, at 72 dpi
  expect-jpeg IN.jpg OUT.png       the JPEG as it should print on a letter page
  check STREAM PINS SHEET          the stream's commands: every one whole, no pin
                                   in two neighbouring columns of a 240 or 360 per
                                   inch pass, the paper moved a whole number of
                                   sheets of SHEET steps; prints what it found
  correlate A.png B.png MIN        the two pages' darkness, 1/8 inch cells; fails
                                   when the correlation is below MIN
  black OUT W H PPI                a black picture of W x H pixels, its file saying
                                   PPI pixels an inch, 0 nothing (JPEG or PNG by
                                   OUT's name)
  ink-size PAGE.png DPI W H        the inked part of a page drawn at DPI measures
                                   W x H inches, to 1/20 inch; prints what it found
"""
import sys

from PIL import Image, ImageDraw


def ink(x, y):
    """Darkness 0..1 of the test picture at x, y inches from the page's corner."""
    if 1.0 <= y < 2.5 and 0.5 <= x < 8.0:
        return (x - 0.5) / 7.5
    if (x - 2.5) ** 2 + (y - 5.0) ** 2 < 1.5 ** 2:
        return 1.0
    r = ((x - 6.2) ** 2 + (y - 5.0) ** 2) ** 0.5
    if r < 1.5:
        return 1.0 if int(r / 0.25) % 2 == 0 else 0.0
    if 7.5 <= y < 10.0 and 0.5 <= x < 8.0:
        return 0.8 if (int((x - 0.5) / 0.5) + int((y - 7.5) / 0.5)) % 2 == 0 else 0.2
    return 0.0


def draw(width, height, xdpi, ydpi):
    im = Image.new("L", (width, height), 255)
    px = im.load()
    for j in range(height):
        y = (j + 0.5) / ydpi
        for i in range(width):
            px[i, j] = int(round(255 * (1.0 - ink((i + 0.5) / xdpi, y))))
    return im


def picture_page(xdpi, ydpi, out):
    im = draw(int(8.5 * xdpi), int(11 * ydpi), xdpi, ydpi)
    with open(out, "wb") as f:
        f.write(b"P5 %d %d 255\n" % im.size)
        f.write(im.tobytes())


def picture_jpeg(out):
    # The middle of the page, 8 x 6 inches, at 100 pixels an inch.
    full = draw(850, 1100, 100, 100)
    full.crop((25, 200, 825, 800)).save(out, quality=92)


def expect_page(out):
    draw(612, 792, 72, 72).save(out)


def expect_jpeg(jpeg, out):
    # Fitted to the 8 inches between the side margins, centred on the page.
    pic = Image.open(jpeg).convert("L")
    w = 576
    h = round(pic.size[1] * w / pic.size[0])
    page = Image.new("L", (612, 792), 255)
    page.paste(pic.resize((w, h), Image.BOX), (18, (792 - h) // 2))
    page.save(out)


MODES = {  # command -> bytes per column, neighbour rule
    b"Z": (1, True), b"L": (1, False), b"*\x28": (3, True), b"*\x27": (3, False)}


def check(stream, pins, sheet):
    data = open(stream, "rb").read()
    i, fed, passes, neighbours, cut = 0, 0, 0, 0, None
    while i < len(data):
        b = data[i]
        if b == 0x0D:
            i += 1
            continue
        if b != 0x1B or i + 1 >= len(data):
            cut = "a byte that is no command at %d" % i
            break
        c = data[i + 1:i + 2]
        if c == b"J":
            if i + 2 >= len(data):
                cut = "ESC J cut short"
                break
            fed += data[i + 2]
            i += 3
            continue
        key = data[i + 1:i + 3] if c == b"*" else c
        if key not in MODES:
            cut = "unknown command %r at %d" % (key, i)
            break
        per, rule = MODES[key]
        head = 5 if c == b"*" else 4
        if i + head > len(data):
            cut = "a bit image's header cut short"
            break
        n = data[i + head - 2] + 256 * data[i + head - 1]
        cols = data[i + head:i + head + n * per]
        if len(cols) < n * per:
            cut = "a bit image cut short"
            break
        if (per == 3) != (pins == 24):
            cut = "a command of the other head"
            break
        passes += 1
        if rule:
            for k in range(per, len(cols)):
                if cols[k] & cols[k - per]:
                    neighbours += 1
        i += head + n * per
    print("passes %d fed %d sheets %.3f neighbours %d%s" % (
        passes, fed, fed / sheet, neighbours, "" if cut is None else " cut: " + cut))
    ok = cut is None and neighbours == 0 and fed > 0 and fed % sheet == 0 and passes > 0
    sys.exit(0 if ok else 1)


def correlate(a, b, least):
    cells = (68, 88)   # 1/8 inch on a letter page
    pa = list(Image.open(a).convert("L").resize(cells, Image.BOX).getdata())
    pb = list(Image.open(b).convert("L").resize(cells, Image.BOX).getdata())
    n = len(pa)
    ma, mb = sum(pa) / n, sum(pb) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(pa, pb))
    va = sum((x - ma) ** 2 for x in pa)
    vb = sum((y - mb) ** 2 for y in pb)
    r = cov / (va * vb) ** 0.5 if va > 0 and vb > 0 else 0.0
    print("correlation %.3f (at least %s)" % (r, least))
    sys.exit(0 if r >= float(least) else 1)


def black(out, w, h, ppi):
    im = Image.new("L", (w, h), 0)
    if ppi > 0:
        im.save(out, dpi=(ppi, ppi))
    else:
        im.save(out)


def ink_size(page, dpi, w, h):
    box = Image.open(page).convert("L").point(lambda v: 255 if v < 230 else 0).getbbox()
    got = (0.0, 0.0) if box is None else ((box[2] - box[0]) / dpi, (box[3] - box[1]) / dpi)
    print("inked %.2f x %.2f inches (%.2f x %.2f wanted)" % (got[0], got[1], w, h))
    sys.exit(0 if abs(got[0] - w) <= 0.05 and abs(got[1] - h) <= 0.05 else 1)


def main(argv):
    cmd = argv[1]
    if cmd == "picture-page":
        picture_page(int(argv[2]), int(argv[3]), argv[4])
    elif cmd == "picture-jpeg":
        picture_jpeg(argv[2])
    elif cmd == "expect-page":
        expect_page(argv[2])
    elif cmd == "expect-jpeg":
        expect_jpeg(argv[2], argv[3])
    elif cmd == "check":
        check(argv[2], int(argv[3]), int(argv[4]))
    elif cmd == "correlate":
        correlate(argv[2], argv[3], argv[4])
    elif cmd == "black":
        black(argv[2], int(argv[3]), int(argv[4]), int(argv[5]))
    elif cmd == "ink-size":
        ink_size(argv[2], float(argv[3]), float(argv[4]), float(argv[5]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)

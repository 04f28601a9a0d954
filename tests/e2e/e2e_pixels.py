"""What a person sees: screenshots of parts of the screen, and the few
questions the look checks ask of them (which colour fills an area, is a
text colour drawn on it, does a caption end in its colon, where is the
chart's red line, how well a text reads)."""
import re
import subprocess
from collections import Counter
from dataclasses import dataclass


@dataclass(frozen=True)
class Shot:
    width: int
    height: int
    rgb: bytes

    @staticmethod
    def of_screen(x, y, width, height):
        """A screenshot of a rectangle of the screen, taken from the X server."""
        return Shot._of_ppm(subprocess.run(
            ["import", "-window", "root", "-depth", "8", "-crop", f"{width}x{height}+{x}+{y}",
             "ppm:-"], check=True, capture_output=True).stdout)

    @staticmethod
    def of_image(path):
        """An image file (a compositor's PNG screenshot), without its alpha."""
        return Shot._of_ppm(subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                           capture_output=True).stdout)

    @staticmethod
    def _of_ppm(ppm):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        return Shot(int(header[1]), int(header[2]), bytes(ppm[header.end():]))

    def crop(self, x, y, width, height):
        stride = self.width * 3
        rows = (self.rgb[(y + row) * stride + x * 3:(y + row) * stride + (x + width) * 3]
                for row in range(height))
        return Shot(width, height, b"".join(rows))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def pixels(self):
        return (tuple(self.rgb[i:i + 3]) for i in range(0, len(self.rgb), 3))

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height) + self.rgb)


def close(colour, other, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, other))


def dominant(shot):
    """The colour that fills most of the shot."""
    return Counter(shot.pixels()).most_common(1)[0][0]


def count_near(shot, colour, tolerance):
    return sum(1 for p in shot.pixels() if close(p, colour, tolerance))


def ink_columns(shot, background, tolerance=40):
    """For each column, the rows drawn in something other than the background."""
    return [[y for y in range(shot.height) if not close(shot.pixel(x, y), background, tolerance)]
            for x in range(shot.width)]


def _runs(rows):
    runs = []
    for y in sorted(rows):
        if runs and y == runs[-1][1] + 1:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    return runs


def ends_in_colon(shot, background):
    """True when the last glyph drawn, rightmost, is a colon: in each of its
    ink columns two short dots, one above the other. A cut-off caption ends
    in a letter instead (a stem, a bowl, or the tall stem of an i)."""
    columns = ink_columns(shot, background)
    drawn = [x for x, rows in enumerate(columns) if rows]
    if not drawn:
        return False
    glyph = [drawn[-1]]
    while glyph[0] - 1 in drawn:
        glyph.insert(0, glyph[0] - 1)
    for x in glyph:
        runs = _runs(columns[x])
        if len(runs) != 2 or any(end - start > 3 for start, end in runs):
            return False
        if runs[1][0] - runs[0][1] < 3:
            return False
    return True


def is_red(p):
    return p[0] > 200 and p[1] < 80 and p[2] < 80


def _is_grid(p):
    """A grid line's or axis' grey: no hue, darker than the white plot."""
    return max(p) - min(p) < 16 and max(p) < 240


def grid_rows(shot):
    """Rows crossed by a horizontal grid line or axis: grey over most of the
    middle half of the width."""
    middle = range(shot.width // 4, shot.width * 3 // 4)
    return [y for y in range(shot.height)
            if sum(_is_grid(shot.pixel(x, y)) for x in middle) > len(middle) * 0.6]


def grid_columns(shot, top, bottom):
    """Columns crossed by a vertical grid line between two rows."""
    span = range(top + 2, bottom - 1)
    return [x for x in range(shot.width)
            if sum(_is_grid(shot.pixel(x, y)) for y in span) > len(span) * 0.6]


def red_line(shot):
    """{column: (highest row, lowest row)} of the red series."""
    line = {}
    for x in range(shot.width):
        rows = [y for y in range(shot.height) if is_red(shot.pixel(x, y))]
        if rows:
            line[x] = (min(rows), max(rows))
    return line


def find_window(shot, width, height, background):
    """(x, y) of a width x height rectangle whose four edges are all the
    background colour and whose outside, just past each edge, is not: a
    window's client area found by its own colour wherever it was placed.
    None when there is no such rectangle."""
    edge = bytes(background) * width
    stride = shot.width * 3

    def row_at(x, y):
        return shot.rgb[y * stride + x * 3:y * stride + (x + width) * 3] == edge

    def outside(x, y):
        return not (0 <= x < shot.width and 0 <= y < shot.height) or \
            shot.pixel(x, y) != tuple(background)

    for y in range(shot.height - height + 1):
        row = shot.rgb[y * stride:(y + 1) * stride]
        start = row.find(edge)
        while start >= 0:
            x = start // 3
            if (start % 3 == 0 and row_at(x, y + height - 1)
                    and all(shot.pixel(x, r) == shot.pixel(x + width - 1, r) == tuple(background)
                            for r in range(y, y + height))
                    and outside(x - 1, y + height // 2) and outside(x + width, y + height // 2)
                    and outside(x + width // 2, y - 1) and outside(x + width // 2, y + height)):
                return x, y
            start = row.find(edge, start + 1)
    return None


def different_pixels(shot, other, tolerance):
    """Points where the two shots, of one size, differ by more than the
    tolerance in some channel."""
    return [(i % shot.width, i // shot.width)
            for i, (a, b) in enumerate(zip(shot.pixels(), other.pixels()))
            if not close(a, b, tolerance)]


def luminance(pixel):
    """WCAG relative luminance of an sRGB pixel."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in pixel)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(shot):
    """WCAG contrast of a text region: its darkest against its lightest pixel."""
    values = [luminance(p) for p in set(shot.pixels())]
    return (max(values) + 0.05) / (min(values) + 0.05)


def axis_labels(chart, background=(255, 255, 255)):
    """Where a chart's axis labels are drawn: the runs of rows with ink left
    of the plot (the left axis' labels, its ticks kept out), and the runs of
    columns with ink below it (the bottom axis' labels)."""
    rows = grid_rows(chart)
    top, bottom = rows[0], rows[-1]
    left = grid_columns(chart, top, bottom)[0]
    strip = chart.crop(0, 0, max(left - 6, 1), bottom + 4)
    left_rows = {y for column in ink_columns(strip, background) for y in column}
    below = chart.crop(0, bottom + 4, chart.width, chart.height - bottom - 4)
    bottom_columns = [x for x, column in enumerate(ink_columns(below, background)) if column]
    return [tuple(run) for run in _runs(left_rows)], [tuple(run) for run in _runs(bottom_columns)]

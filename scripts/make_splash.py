#!/usr/bin/env python3
"""Draws the splash picture, app/resources/splash.jpg, with ImageMagick.

A dusk sky over layered ridges, two jets trailing contrails and the program's
caption. The output is a 1024x768 baseline JPEG; the program stretches it to
the splash window. The picture is committed, so the build never runs this;
run it again only to change the artwork:

    python3 scripts/make_splash.py [output.jpg]

Needs the Debian packages imagemagick and fonts-liberation. Everything is
computed from fixed numbers, so the same ImageMagick writes the same bytes.
"""

import math
import pathlib
import subprocess
import sys

W, H = 1024, 768
HORIZON = 520
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf"
CAPTION_TOP = "Corvane 3D"
CAPTION_BOTTOM = "Graphics Tweak Utility"

# The tests sample the top corners (SKY_TOP), the plain in front (GROUND), the
# sun and the lead jet: keep those areas flat, or update the tests with them.
SKY_TOP = "#0b1634"
SKY_MID = "#33508a"
SKY_LOW = "#e39a5c"
GROUND = "#2a2740"


def pts(points):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in points)


def ridge(base, amps, step=8):
    """A closed polygon of a mountain ridge, built from a few sines."""
    out = [(0, H)]
    for x in range(0, W + step, step):
        y = base
        for amp, freq, phase in amps:
            y -= amp * abs(math.sin(x * freq + phase))
        out.append((x, y))
    out.append((W, H))
    return out


# A fighter seen from below, nose along +x, in units of about a pixel at
# scale 1.
JET = [
    (100, 0), (82, 4), (60, 7), (34, 9), (-18, 58), (-30, 58), (-30, 50),
    (-36, 13), (-50, 12), (-68, 32), (-78, 32), (-76, 10), (-82, 7),
    (-82, -7), (-76, -10), (-78, -32), (-68, -32), (-50, -12), (-36, -13),
    (-30, -50), (-30, -58), (-18, -58), (34, -9), (60, -7), (82, -4),
]


def place(shape, cx, cy, scale, heading_deg):
    a = math.radians(heading_deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + scale * (x * c - y * s), cy + scale * (x * s + y * c))
            for x, y in shape]


def contrail(cx, cy, scale, heading_deg, offset, length, width_end):
    """A wedge from a point on the jet backwards, widening as it trails."""
    start_w = 2.0
    pts_local = [
        (-30, offset - start_w), (-30 - length, offset - width_end),
        (-30 - length, offset + width_end), (-30, offset + start_w),
    ]
    return place(pts_local, cx, cy, scale, heading_deg)


def jet_layers(cx, cy, scale, heading, trail_len, alpha):
    trails = []
    for wingtip in (-56, 56):
        wedge = contrail(cx, cy, scale, heading, wingtip, trail_len, 9)
        trails += ["-draw", f"polygon {pts(wedge)}"]
    return [
        # Contrails: soft white wedges behind the wingtips.
        "(", "-size", f"{W}x{H}", "xc:none", "-fill", f"rgba(255,250,240,{alpha})",
        *trails, "-blur", "0x4", ")", "-composite",
        # The jet itself, with a faint rim so it stands out against the sky.
        "-fill", "#151a26", "-stroke", "#59627a", "-strokewidth", "1",
        "-draw", f"polygon {pts(place(JET, cx, cy, scale, heading))}",
        "-stroke", "none",
    ]


def build_command(output):
    far = ridge(HORIZON - 6, [(34, 0.0061, 0.4), (18, 0.0173, 1.9), (7, 0.051, 0.3)])
    mid = ridge(HORIZON + 30, [(44, 0.0047, 2.6), (16, 0.0229, 0.8), (6, 0.067, 2.2)])
    near = ridge(HORIZON + 96, [(52, 0.0035, 4.1), (20, 0.0191, 3.3), (8, 0.083, 1.1)])

    cmd = [
        "convert",
        # Sky: night blue at the top to a warm glow at the horizon.
        "(", "-size", f"{W}x300", f"gradient:{SKY_TOP}-{SKY_MID}", ")",
        "(", "-size", f"{W}x{HORIZON - 300}", f"gradient:{SKY_MID}-{SKY_LOW}", ")",
        "(", "-size", f"{W}x{H - HORIZON}", f"xc:{GROUND}", ")",
        "-append",
        # The low sun and its glow, half behind the far ridge.
        "(", "-size", "560x560",
        "radial-gradient:rgba(255,236,190,0.95)-rgba(255,170,90,0)", ")",
        "-geometry", f"+{250 - 280}+{HORIZON - 40 - 280}", "-composite",
        "-fill", "#fff1cf", "-draw", f"circle 250,{HORIZON - 40} 250,{HORIZON - 40 - 34}",
        # Three ridges, hazier with distance.
        "-fill", "#6a587f", "-draw", f"polygon {pts(far)}",
        "-fill", "#3f3659", "-draw", f"polygon {pts(mid)}",
        "-fill", GROUND, "-draw", f"polygon {pts(near)}",
    ]

    # A faint terrain grid on the plain in front, converging on the sun.
    grid = ["(", "-size", f"{W}x{H}", "xc:none", "-stroke", "rgba(120,200,170,0.22)",
            "-strokewidth", "1.5", "-fill", "none"]
    vx, vy = 512, HORIZON + 40
    for i in range(-14, 15):
        x = vx + i * 150
        grid += ["-draw", f"line {vx + i * 18},{H - 150} {x},{H}"]
    y, gap = H - 150, 9.0
    while y < H:
        grid += ["-draw", f"line 0,{y:.1f} {W},{y:.1f}"]
        y += gap
        gap *= 1.5
    grid += [")", "-composite"]
    cmd += grid

    # The lead jet climbing across the sky and its wingman further off.
    cmd += jet_layers(640, 300, 1.55, 200, 900, 0.55)
    cmd += jet_layers(830, 395, 0.75, 203, 1500, 0.45)

    # The caption, white and gold over a soft shadow.
    shadow = ["(", "-size", f"{W}x{H}", "xc:none", "-font", FONT, "-fill", "black",
              "-pointsize", "118", "-annotate", "+52+150", CAPTION_TOP,
              "-pointsize", "58", "-annotate", "+60+226", CAPTION_BOTTOM,
              "-channel", "A", "-evaluate", "multiply", "0.8", "+channel",
              "-blur", "0x5", ")", "-geometry", "+5+6", "-composite"]
    cmd += shadow
    cmd += [
        "-font", FONT,
        "-fill", "#f4f6ff", "-stroke", "#9fb4e0", "-strokewidth", "1.5",
        "-pointsize", "118", "-annotate", "+48+144", CAPTION_TOP,
        "-stroke", "none", "-fill", "#ffc870",
        "-pointsize", "58", "-annotate", "+56+220", CAPTION_BOTTOM,
        # A thin accent line between the two rows.
        "-fill", "#ffc870", "-draw", "polygon 58,164 640,164 634,170 52,170",
    ]

    # Baseline JPEG: no interlacing, no metadata, standard 4:2:0.
    cmd += ["-strip", "-interlace", "none", "-sampling-factor", "2x2",
            "-quality", "88", "-type", "TrueColor", f"JPEG:{output}"]
    return cmd


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "app/resources/splash.jpg"
    output.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(build_command(output), check=True)
    info = subprocess.run(["identify", "-format", "%w %h %[interlace]", str(output)],
                          check=True, capture_output=True, text=True).stdout.split()
    if info != [str(W), str(H), "None"]:
        sys.exit(f"unexpected picture: {info}")
    print(f"wrote {output} ({output.stat().st_size} bytes)")


if __name__ == "__main__":
    main()

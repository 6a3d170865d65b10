#!/usr/bin/env python3
"""Writes the DATEV data-carrier fixtures (DE001 and DV01 of each case) from the format's rules,
independently of the program's writer. The cases mirror the table in datev_export_test.cpp.

    python3 datev_fixtures.py    # in tests/exchange/data/
"""
import datetime

BLOCK, USABLE = 256, 250


def digits(cents):
    return str(abs(cents)).rjust(3, "0").encode()


def number(n, width):
    return str(n).rjust(width, "0")[:width].encode()


def header(h):
    von, bis = h["von"], h["bis"]
    s = b"\x1d\x18" + b"1" + b"001" + b"11"
    s += h["clerk"].encode("cp1252")[:2].ljust(2, b" ")
    s += number(h["adviser"], 7) + number(h["client"], 5) + b"00"
    s += von.strftime("%m%y").encode() + von.strftime("%d%m%y").encode() + bis.strftime("%d%m%y").encode()
    s += b"001" + b" " * 4 + b" " * 16 + b" " * 16 + b"y"
    assert len(s) == 80
    return s


def record(sign, cents, key, contra, voucher, date, account, text):
    s = sign.encode() + digits(cents) + b"a"
    s += (key.encode() + str(contra).rjust(5, "0").encode()) if key else str(contra).encode()
    voucher = voucher.strip()
    s += b"b" + (voucher.encode("cp850") if voucher else b"0")
    s += b"d" + date.strftime("%d%m").encode()
    s += b"e" + str(account).encode()
    t = text.strip().replace("\u00b7", "")[:30]
    s += b"\x1e" + t.encode("cp850", errors="replace") + b"\x1c" + b"o1" + b"y"
    return s


def records(rows, transit):
    """Journal rows (date, account, contra, voucher, text, sign, signed cents, key, class debit,
    class credit) to records (sign, cents, key, contra, voucher, date, account, text)."""
    out = []
    for date, acc, contra, voucher, text, sign, cents, key, art_s, art_h in rows:
        if 60 <= art_s <= 64 and 10 <= art_h <= 18 and sign == "-":
            out.append(("+", cents, key, acc, voucher, date, contra, text))
        elif (art_s == 1 and art_h == 1) or (2 <= art_s <= 19 and 2 <= art_h <= 19):
            out.append((sign, cents, key, contra, voucher, date, transit, text))
            out.append((sign, cents, key, transit, voucher, date, acc, text))
        else:
            out.append((sign, cents, key, contra, voucher, date, acc, text))
    return out


def files(h, rows, transit):
    recs = records(rows, transit)
    total = sum(-abs(r[1]) if r[0] == "-" else abs(r[1]) for r in recs)
    data, used = b"", 0
    for i, r in enumerate(recs):
        unit = (header(h) if i == 0 else b"") + record(*r)
        if i == len(recs) - 1:
            unit += (b"w" if total < 0 else b"x") + digits(total).rjust(12, b"0") + b"yz"
        assert len(unit) <= USABLE
        if used + len(unit) > USABLE:
            data += b"\0" * (BLOCK - used)
            used = 0
        data += unit
        used += len(unit)
    z = used - 1
    data += b"\0" * (BLOCK - used)
    blocks = len(data) // BLOCK
    assert data[(blocks - 1) * BLOCK + z:(blocks - 1) * BLOCK + z + 1] == b"z"

    von, bis = h["von"], h["bis"]
    c = b"001   " + number(h["adviser"], 7) + h["name"].encode("cp1252")[:9].ljust(9, b" ")
    c += b" " + b"\0\0" + b" " * 37 + b"V" + b"\0" + b"11"
    c += h["clerk"].encode("cp1252")[:2].ljust(2, b" ") + number(h["adviser"], 7) + number(h["client"], 5)
    c += b"00" + von.strftime("%m%y").encode() + b"0000" + von.strftime("%d%m%y").encode() + bis.strftime("%d%m%y").encode()
    c += b"001" + b" " * 4
    c += blocks.to_bytes(2, "little") + z.to_bytes(2, "little")
    c += b"\0" + b" " * 8 + b" " + b"1" + b"\0" * 4
    assert len(c) == 128
    return data, c, blocks, z


D = datetime.date
H = dict(clerk="AB", adviser=1234567, client=12345, name="Steuer Meier", von=D(2024, 1, 1), bis=D(2024, 12, 31))
TRANSIT = 1590


def row(date, acc, contra, voucher, text, cents, key="", art_s=20, art_h=10):
    return (date, acc, contra, voucher, text, "+" if cents > 0 else "-", cents, key, art_s, art_h)


def many(n):
    return [row(D(2024, 1, 1) + datetime.timedelta(days=i % 366), 1200, 8400, str(1000 + i), "Miete Wohnung %d" % (i % 40),
                10000 + 7 * i) for i in range(n)]


CASES = {
    "einzeilig": (H, [row(D(2024, 3, 15), 1200, 8400, "17", "Miete März", 123450)]),
    "blockgrenze": (H, [row(D(2024, 4, 1), 1200, 8400, "1", "Abschlag Strom " + c, 10000) for c in "ABCDE"]),
    "negativ": (H, [row(D(2024, 5, 2), 1200, 8400, "3", "Miete", 1000), row(D(2024, 5, 3), 1200, 8400, "4", "Rückzahlung", -2550)]),
    "cent": (H, [row(D(2024, 6, 1), 1200, 8400, "5", "Rundung", 5), row(D(2024, 6, 2), 1200, 8400, "6", "Rest", 95)]),
    "steuer": (H, [row(D(2024, 7, 1), 4000, 123, "7", "Wartung", 11900, "9", 1, 20),
                   row(D(2024, 7, 1), 4000, 123, "7", "Wartung", 11900, "", 1, 20),
                   row(D(2024, 7, 2), 1200, 8400, "", "Ohne Beleg", 500)]),
    "text": (dict(H, adviser=12345678, name="Schäfer & Partner"),
             [row(D(2024, 8, 9), 1200, 8400, "8", "  Müller·Straße·Hausgeld·Äpfel·Öl·Übergabe 2024  ", 4711)]),
    "umbuchung": (H, [row(D(2024, 9, 1), 4000, 4100, "9", "Umbuchung Kosten", 10000, "", 1, 1),
                      row(D(2024, 9, 2), 10000, 8400, "10", "Gutschrift Mieter", -5000, "", 60, 10)]),
}


def blocks_of(n):
    return files(H, many(n), TRANSIT)[2]


if __name__ == "__main__":
    n = 1
    while blocks_of(n) < 255:
        n += 1
    while blocks_of(n + 1) == 255:
        n += 1  # the most rows that still fit 255 blocks
    CASES["bloecke255"] = (H, many(n))
    for name, (h, rows) in CASES.items():
        de, dv, blocks, z = files(h, rows, TRANSIT)
        with open("datev_%s.de001" % name, "wb") as f:
            f.write(de)
        with open("datev_%s.dv01" % name, "wb") as f:
            f.write(dv)
        print(name, len(rows), "rows", blocks, "blocks, z at", z)

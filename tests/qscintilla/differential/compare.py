"""Compares what the patched and the stock QScintilla show (the two probe programs' dumps).

Usage: compare.py PATCHED_PROBE STOCK_PROBE [SEED [SCRIPTS]]

Every fact must be equal in both, except the differences listed in INTENDED below, each
with its reason. Prints the first difference that is not intended, with the case that
shows it, and exits 1; exits 0 when there is none.
"""

import subprocess
import sys

# Differences we mean to have: stock defects our patches mend. Each takes the fact's words
# (patched, stock) and says whether the difference is that one.


def stock_utf16_index_after_a_split_crlf(patched, stock):
    # Mended by patch upstream-fixes: text inserted between a CR and its LF left stock's
    # UTF-16 index one line off. Ours must then equal the count from the bytes; stock's
    # may not.
    return (patched[0] == "line" and patched[:6] == stock[:6] and patched[7] == patched[9]
            and stock[7] != stock[9])


def stock_positions_after_a_byte_order_mark(patched, stock, bom_lines):
    # Mended by patch measuring: stock measures a line that starts with U+FEFF one
    # character off (Qt's fromUtf8 drops the mark), so its x of every position on that
    # line, and what a point hits there, differ.
    if patched[0] == "pos":
        return patched[3] in bom_lines
    if patched[0] == "hit":
        return bool(bom_lines)
    return False


def stock_view_reset_by_a_loader(patched, stock):
    # Mended by patch upstream-fixes: SCI_CREATELOADER gave stock's view an empty
    # contraction state: its lines lose their rows until the next document is swapped in.
    return patched[0] == "view" and patched[:3] == stock[:3]


# Not exercised by these small documents: patch wrap-near-the-view counts lines more than
# 100,000 lines from the view of a big wrapped document as one row until the view comes
# near them (stock wraps them all in idle time), so the scroll range and the display line
# of far lines differ by design; every line shown, and those near the view, have their
# rows (WrapRows).


def mended(fact):
    """What must hold in our build whatever stock shows; a reason when it does not."""
    if fact[0] == "line" and fact[7] != fact[9]:
        return f"UTF-16 index {fact[7]} where the bytes give {fact[9]}"
    if fact[0] == "view" and fact[2] != fact[3]:
        return f"line {fact[1]} moved from display line {fact[2]} to {fact[3]} when a loader was made"
    return None


def facts(program, seed, scripts):
    out = subprocess.run([program, str(seed), str(scripts)], capture_output=True, check=True,
                         text=True, errors="replace").stdout
    return out.splitlines()


def main():
    patched_probe, stock_probe = sys.argv[1], sys.argv[2]
    seed = sys.argv[3] if len(sys.argv) > 3 else "1"
    scripts = sys.argv[4] if len(sys.argv) > 4 else "2"
    patched = facts(patched_probe, seed, scripts)
    stock = facts(stock_probe, seed, scripts)
    if len(patched) != len(stock):
        print(f"the dumps differ in length: {len(patched)} vs {len(stock)} facts")
    intended = 0
    bom_lines = {}  # case -> lines that start with a byte order mark
    bom_x = {}  # (case, position) -> x, for the positions at and just after a mark
    for ours, theirs in zip(patched, stock):
        case, fact_ours = ours.split(" ")[:5], ours.split(" ")[5:]
        fact_theirs = theirs.split(" ")[5:]
        key = " ".join(case)
        wrong = mended(fact_ours)
        if fact_ours[:1] == ["line"] and fact_ours[-1] == "1":
            bom_lines.setdefault(key, set()).add(fact_ours[1])
            start = int(fact_ours[3])
            bom_x[(key, start)] = bom_x[(key, start + 3)] = None
        if fact_ours[:1] == ["pos"] and (key, int(fact_ours[1])) in bom_x:
            # The mark has no width: the character after it starts where the line does.
            position = int(fact_ours[1])
            bom_x[(key, position)] = fact_ours[5]
            start = bom_x.get((key, position - 3))
            if (key, position - 3) in bom_x and start is not None and start != fact_ours[5]:
                wrong = f"the byte order mark at {position - 3} is {fact_ours[5]} - {start} wide"
        if wrong:
            print(f"our build is wrong in case: {key}: {wrong}")
            return 1
        if ours == theirs:
            continue
        if ours.split(" ")[:5] == theirs.split(" ")[:5] and (
                stock_utf16_index_after_a_split_crlf(fact_ours, fact_theirs)
                or stock_view_reset_by_a_loader(fact_ours, fact_theirs)
                or stock_positions_after_a_byte_order_mark(fact_ours, fact_theirs,
                                                          bom_lines.get(key, set()))):
            intended += 1
            continue
        print(f"first difference, in case: {key}")
        print(f"  patched: {' '.join(fact_ours)}")
        print(f"  stock:   {' '.join(fact_theirs)}")
        print(f"repro: {patched_probe} {seed} {scripts} | grep '^{key} '")
        return 1
    if len(patched) != len(stock):
        return 1
    print(f"{len(patched)} facts compared, {intended} intended differences (stock defects mended)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The spreadsheet import against openpyxl and against the bare inflation of the sheet
part, on the workbooks bench_xlsx generates. Each measurement runs in a process of its own,
whose peak resident memory is read from wait4(); times are taken inside the process, so
start-up is not counted. Usage (through xlsx_vs_openpyxl.sh): python3 xlsx_vs_openpyxl.py
BENCH_XLSX [RUNS]"""
import os
import subprocess
import sys
import tempfile

CASES = [
    ("wide_1000.xlsx", "30 columns x 1,000 rows", True),
    ("wide_100000.xlsx", "30 columns x 100,000 rows", True),
    # openpyxl walks the columns of the used range cell by cell: 1.7e10 cells here.
    ("sparse_A1_XFD1048576.xlsx", "A1 + XFD1048576", False),
    ("empty_styled_2M.xlsx", "2 million empty styled cells", True),
]

# load_workbook with its defaults and a walk over every column of the active sheet, as
# the original reading of a sheet does.
OPENPYXL = r"""
import sys, time, openpyxl
t = time.perf_counter()
ws = openpyxl.load_workbook(sys.argv[1]).active
cells = 0
for column in ws.iter_cols():
    for cell in column:
        cell.value
        cells += 1
print((time.perf_counter() - t) * 1000)
"""


def timed(argv):
    """Runs argv; returns (milliseconds it printed, peak RSS in MiB)."""
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.dup2(w, 1)
        os.close(r)
        os.execvp(argv[0], argv)
    os.close(w)
    with os.fdopen(r) as f:
        out = f.read()
    _, status, usage = os.wait4(pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise RuntimeError(f"{argv} failed")
    return float(out.strip().splitlines()[-1]), usage.ru_maxrss / 1024


def best(argv, runs):
    results = [timed(argv) for _ in range(runs)]
    return min(t for t, _ in results), max(m for _, m in results)


def main():
    bench = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([bench, "--make", folder], check=True)
        print(f"{'sheet':32} {'import ms':>10} {'MiB':>7} {'inflate ms':>11} {'x inflate':>10} "
              f"{'openpyxl ms':>12} {'MiB':>7} {'x faster':>9} {'memory':>8}")
        for name, label, peer in CASES:
            path = os.path.join(folder, name)
            t, m = best([bench, "--import", path], runs)
            inflate, _ = best([bench, "--inflate", path], runs)
            line = f"{label:32} {t:10.1f} {m:7.1f} {inflate:11.1f} {t / inflate:10.2f}"
            if peer:
                pt, pm = best([sys.executable, "-W", "ignore", "-c", OPENPYXL, path], 1)
                line += f" {pt:12.0f} {pm:7.0f} {pt / t:9.1f} {'1/' + format(pm / m, '.0f'):>8}"
            else:
                line += f" {'(not run)':>12}"
            print(line, flush=True)
    print("goals: 100,000 rows >= 30x faster than openpyxl with <= 1/20 of its memory and <= 3x the inflate time;"
          " sparse and empty-cell sheets < 100 ms and < 50 MB")


if __name__ == "__main__":
    main()
